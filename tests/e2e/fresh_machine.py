#!/usr/bin/env python3
"""The suite on a machine that lacks the end-to-end tests' tools, as a fresh one does,
and has a stranger named convert first on its path: the package probes name what is
missing, the stranger among it, and a display case run there in a checking run fails,
naming the tool it lacks and its package, where it would once have been skipped.

    fresh_machine.py QUAVLIN QUAVLIN_RECORD

The machine is played by a private folder of links to every program on the path but
ImageMagick's and xdotool, with an impostor convert among them, given as PATH; nothing
of the machine's own changes. Exit status 0 is a pass, 1 a failure.
"""

import os
import re
import subprocess
import sys
import tempfile

from harness.checks import Failure, check

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
IMAGEMAGICK = {"animate", "compare", "composite", "conjure", "convert", "display", "identify",
               "import", "magick", "mogrify", "montage", "stream"}
LEFT_OUT = IMAGEMAGICK | {"xdotool"}
# ImageMagick's programs under their versioned names too (convert-im6.q16).
VERSIONED = re.compile(r"-im[67]")
IMPOSTOR = "#!/bin/sh\necho 'convert 2.1: converts lengths, weights and temperatures'\n"
# The needs that must be reported missing, as packages.sh lists them.
MISSING = ("imagemagick named:convert:-version:ImageMagick",
           "imagemagick named:identify:-version:ImageMagick", "xdotool command:xdotool")


def fresh_path(folder):
    """Links in `folder` to the first program of each name on the path, but those left
    out, and the impostor; the folder, as a PATH."""
    for directory in os.environ["PATH"].split(os.pathsep):
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            path, link = os.path.join(directory, name), os.path.join(folder, name)
            if (name in LEFT_OUT or VERSIONED.search(name) or os.path.lexists(link)
                    or not (os.path.isfile(path) and os.access(path, os.X_OK))):
                continue
            os.symlink(path, link)
    impostor = os.path.join(folder, "convert")
    with open(impostor, "w") as file:
        file.write(IMPOSTOR)
    os.chmod(impostor, 0o755)
    return folder


def check_probes(env):
    """The probes name the missing needs, and see the impostor for what it is."""
    probe = subprocess.run(
        ["bash", "-c", 'source "$0/packages.sh" && quavlin_missing "${QUAVLIN_TEST_NEEDS[@]}"'
         ' && quavlin_unmet convert', os.path.join(ROOT, "scripts", "lib")],
        env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    check(probe.returncode == 0, f"the probes failed:\n{probe.stderr}")
    lines = probe.stdout.splitlines()
    reported = [line for line in lines if "\t" not in line]
    absent = [need for need in MISSING if need not in reported]
    check(not absent, f"the probes do not report {absent} missing; they report {reported}")
    impostor = [line.split("\t")[2] for line in lines if "\t" in line]
    check(impostor and "is another program" in impostor[0],
          f"the impostor convert is not told apart: {impostor}")
    print("the probes report missing: " + ", ".join(reported))
    print(impostor[0])


def check_case_fails(quavlin, recorder, env):
    case = subprocess.run([sys.executable, os.path.join(ROOT, "tests", "e2e", "quavlin_e2e.py"),
                           quavlin, recorder, "escape"],
                          env={**env, "CI": "true"}, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=60)
    said = case.stdout + case.stderr
    check(case.returncode == 1 and "xdotool is missing (package xdotool)" in said,
          f"e2e.quavlin.escape with CI=true ended with status {case.returncode}, not 1 "
          f"naming xdotool and its package:\n{said}")
    print(f"e2e.quavlin.escape with CI=true: status 1, {said.strip()}")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    quavlin, recorder = (os.path.abspath(path) for path in sys.argv[1:])
    with tempfile.TemporaryDirectory(prefix="quavlin-fresh-") as folder:
        env = {**os.environ, "PATH": fresh_path(folder)}
        try:
            check_probes(env)
            check_case_fails(quavlin, recorder, env)
        except Failure as failure:
            print(f"FAILED (fresh machine): {failure}", file=sys.stderr)
            return 1
    print("passed (fresh machine)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
