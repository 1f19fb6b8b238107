"""Holds a program of another build (WebAssembly under node, aarch64 under qemu) to the
same program of this one, byte for byte.

    python3 -m harness.compare_builds digests [OPTIONS] NATIVE -- OTHER...
    python3 -m harness.compare_builds recording [OPTIONS] NATIVE -- OTHER...

digests    NATIVE is quavlin-frame-digests, and OTHER the command that runs the other
           build's (its last word the program): every frame's digest and every tone of
           --frames frames alike
recording  they are quavlin-record: a few frames' PNGs, tones.csv and tones.wav alike

--case names the test; --needs names a program the other command runs (harness.needs),
and --built-by what builds the other program: where either is missing the case cannot
run. Exit status 0 is a pass, 1 a failure, 77 a skip.
"""

import argparse
import difflib
import hashlib
import os
import subprocess
import sys
import tempfile

from harness import needs
from harness.checks import Failure, check

# The run must be the one the comparison is about: the first tones (frames 36 and 41)
# and the wrap of the angles at frame 361 (the last frame asked for is checked too).
DIGEST_LINES = ("frame 1 ", "frame 36 ", "frame 41 ", "frame 361 ",
                "tone 36 200 50", "tone 41 600 50")
# The first frame, both bounce frames and the one after: the recording's PNGs and its
# tones, up to the 600 Hz one, are the recorder's own writing of what the digests cover.
RECORD_FRAMES = 42
RECORD_ONLY = (1, 36, 41, 42)
RECORDED = tuple(f"frame-{frame:05d}.png" for frame in RECORD_ONLY) + ("tones.csv", "tones.wav")


def run_both(native, other, name, work):
    """Runs both commands at once (the other takes seconds, the native a fraction of one);
    what each printed."""
    with open(os.path.join(work, "native.out"), "w+") as out, \
            open(os.path.join(work, "native.err"), "w+") as errors:
        native_run = subprocess.Popen(native, stdin=subprocess.DEVNULL, stdout=out, stderr=errors)
        other_run = subprocess.run(other, stdin=subprocess.DEVNULL, capture_output=True,
                                   text=True)
        native_status = native_run.wait()
        check(other_run.returncode == 0,
              f"the {name} program failed with status {other_run.returncode}:\n"
              f"{other_run.stderr}")
        out.seek(0)
        errors.seek(0)
        check(native_status == 0,
              f"the native program failed with status {native_status}:\n{errors.read()}")
        return out.read(), other_run.stdout


def compare_digests(native, other, name, frames, work):
    arguments = ["--frames", str(frames)]
    native_said, other_said = run_both([native, *arguments], [*other, *arguments], name, work)
    lines = native_said.splitlines()
    for wanted in (*DIGEST_LINES, f"frame {frames} "):
        check(any(line.startswith(wanted) for line in lines),
              f"the native run has no line '{wanted}'")
    if native_said != other_said:
        differences = difflib.unified_diff(lines, other_said.splitlines(), "native", name,
                                           lineterm="")
        raise Failure(f"the {name} build differs from the native one:\n"
                      + "\n".join(list(differences)[:20]))
    print(f"{sum(line.startswith('frame ') for line in lines)} frames and "
          f"{sum(line.startswith('tone ') for line in lines)} tones alike in both builds")


def digests_of(folder):
    """{file name: its SHA-256} of every file in the folder."""
    digests = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as file:
            digests[name] = hashlib.sha256(file.read()).hexdigest()
    return digests


def compare_recordings(native, other, name, work):
    arguments = ["--frames", str(RECORD_FRAMES), "--only", ",".join(map(str, RECORD_ONLY))]
    native_out, other_out = os.path.join(work, "native"), os.path.join(work, "other")
    run_both([native, *arguments, "--out", native_out],
             [*other, *arguments, "--out", other_out], name, work)
    for file in RECORDED:
        check(os.path.isfile(os.path.join(native_out, file)), f"the native recorder wrote no {file}")
    mine, theirs = digests_of(native_out), digests_of(other_out)
    if mine != theirs:
        raise Failure(f"the {name} recording differs from the native one:\n"
                      f"native {mine}\n{name} {theirs}")
    for file, digest in mine.items():
        print(f"{digest}  {file}")
    print(f"{len(mine)} files alike in both recordings")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=("digests", "recording"))
    parser.add_argument("--case", required=True)
    parser.add_argument("--name", required=True, help="the other build, as the report names it")
    parser.add_argument("--needs", action="append", default=[])
    parser.add_argument("--built-by", required=True)
    parser.add_argument("--frames", type=int, default=0)
    parser.add_argument("native")
    parser.add_argument("other", nargs="+")
    options = parser.parse_args()
    try:
        needs.require(*options.needs)
    except needs.Unmet as unmet:
        return needs.cannot_run(options.case, unmet)
    if not os.path.isfile(options.other[-1]):
        return needs.cannot_run(options.case, f"there is no {options.name} program at "
                                              f"{options.other[-1]} ({options.built_by} builds it)")
    try:
        with tempfile.TemporaryDirectory(prefix="quavlin-compare-") as work:
            if options.mode == "digests":
                compare_digests(options.native, options.other, options.name, options.frames,
                                work)
            else:
                compare_recordings(options.native, options.other, options.name, work)
    except Failure as failure:
        print(f"FAILED ({options.case}): {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
