"""What the single-case end-to-end scripts of the real demo share: their command line
(the demo binary first), the needs they check (harness.needs), a copy of the demo in a
folder of its own, and a check that nothing is left behind in it."""

import os
import shutil
import signal
import sys
import tempfile

from harness import needs
from harness.checks import Failure, check


def main(doc, arguments, case, subjects, run):
    """Runs run(binary, *other arguments as absolute paths, work folder) on a copy of the
    demo; the exit status: 0 a pass, 1 a failure, 77 a skip (a need missing, outside a
    checking run)."""
    if len(sys.argv) != 1 + arguments:
        sys.exit(doc)
    try:
        needs.require(*subjects)
    except needs.Unmet as unmet:
        return needs.cannot_run(case, unmet)
    # A test runner's SIGTERM must still stop what the case started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    given = [os.path.abspath(argument) for argument in sys.argv[1:]]
    with tempfile.TemporaryDirectory(prefix="quavlin-e2e-") as root:
        work = os.path.join(root, "work")
        os.mkdir(work)
        folder = os.path.join(root, "program")
        os.mkdir(folder)
        binary = shutil.copy2(given[0], folder)
        return run_and_report(case, binary, lambda: run(binary, *given[1:], work))


def run_and_report(case, binary, body):
    """Runs body(), which fails by raising Failure, and then checks that nothing but the
    binary stands in its folder; prints the verdict and gives the exit status."""
    try:
        body()
        folder = os.path.dirname(binary)
        left = sorted(set(os.listdir(folder)) - {os.path.basename(binary)})
        check(not left, f"left behind in the program's folder: {', '.join(left)}")
    except Failure as failure:
        print(f"FAILED ({case}): {failure}", file=sys.stderr)
        return 1
    print(f"passed ({case})")
    return 0
