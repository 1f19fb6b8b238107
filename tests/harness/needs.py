"""What a case needs of the machine, and what comes of its lack.

The programs, modules and files a case names are needs that scripts/lib lists, whose
probes tell whether each is there (the right program, where others share its name) and
which package has it, so that each is written once. In a checking run (scripts/test, or
CI=true in the environment) a case that lacks one fails, naming it and its package;
elsewhere it is skipped for that reason. A case that no install can help (one for root
run as a user) is skipped everywhere, its reason printed.

    python3 -m harness.needs CASE SUBJECT...

does the same for a test that is not written in Python: it exits 0 when the machine has
every subject, and otherwise as the case must.
"""

import os
import subprocess
import sys

SKIP = 77
FAILED = 1
LIBRARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib")
# The files of scripts/lib that list the needs the tests ask about.
NEED_LISTS = (
    "packages.sh", "build.sh", "debian_source.sh", "web.sh", "cross.sh", "windows.sh")


class Unmet(Exception):
    """A case cannot run here: what is missing, in words."""


def checking_run():
    """Whether a missing need fails the case rather than skipping it."""
    return os.environ.get("CI") == "true" or os.environ.get("QUAVLIN_CHECKING_RUN") == "1"


def unmet(*subjects):
    """For each subject the machine lacks: what is missing and the package that has it."""
    sources = "; ".join(f'source "$0/{name}"' for name in NEED_LISTS)
    # Modules are asked of the Python this case runs on.
    result = subprocess.run(["bash", "-c", f'{sources}; quavlin_unmet "$@"', LIBRARY, *subjects],
                            env={**os.environ, "QUAVLIN_PROBE_PYTHON": sys.executable},
                            stdin=subprocess.DEVNULL, capture_output=True, text=True, check=True)
    texts = []
    for line in result.stdout.splitlines():
        _, package, text = line.split("\t")
        texts.append(text if package == "?" else f"{text} is missing (package {package})")
    return texts


def require(*subjects):
    """Raises Unmet, naming each subject the machine lacks and its package."""
    missing = unmet(*subjects)
    if missing:
        raise Unmet("; ".join(missing))


def cannot_run(case, reason):
    """The exit status of a case that cannot run for want of something an install gives:
    a failure in a checking run, a skip elsewhere."""
    if checking_run():
        print(f"FAILED ({case}): cannot run: {reason}", file=sys.stderr)
        return FAILED
    print(f"skipped ({case}): {reason}")
    return SKIP


def available(where, *subjects):
    """Whether a part of a case can run: True where the machine has every subject. Where
    it lacks one, a checking run raises Unmet, and elsewhere the part is left out, said
    and listed (record_skip), and the answer is False."""
    missing = unmet(*subjects)
    if not missing:
        return True
    if checking_run():
        raise Unmet("; ".join(missing))
    print(f"skipped ({where}): {'; '.join(missing)}")
    record_skip(where, "; ".join(missing))
    return False


def record_skip(where, reason):
    """Adds a part left out of a case that ran to the list of skips that scripts/test
    prints at its end (the file QUAVLIN_SKIP_LOG names); a case skipped whole is ctest's
    to list."""
    log = os.environ.get("QUAVLIN_SKIP_LOG")
    if log:
        with open(log, "a") as file:
            file.write(f"{where}: {reason}\n")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    case, subjects = sys.argv[1], sys.argv[2:]
    missing = unmet(*subjects)
    return cannot_run(case, "; ".join(missing)) if missing else 0


if __name__ == "__main__":
    sys.exit(main())
