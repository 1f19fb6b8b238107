#!/usr/bin/env python3
"""Turns a short recording into a GIF and an MP4 as scripts/run does and checks that
both keep the demo's timeline: one 60 Hz refresh per frame, and the frame before each
tone held while the tone plays.

    recording_media.py QUAVLIN_RECORD

The MP4 is checked where ffmpeg is installed, and in a checking run ffmpeg must be.
Exit status 0 is a pass, 1 a failure, 77 a skip (ImageMagick missing, outside a checking
run: harness.needs).
"""

import os
import shutil
import subprocess
import sys
import tempfile

from harness import needs
from harness.checks import Failure

CASE = "e2e.recording.media"
FRAMES = 60
STEP = 3
SIZE = (200, 150)
# In 60 frames the first vertical (frame 36) and horizontal (frame 41) reversals sound,
# 50 ms each: they hold frames 35 and 40, which the 12th and 14th pictures show.
TONE_MS = 50
HELD_PICTURES = (11, 13)
PICTURE_CS = STEP * 100 // 60


def run(*command):
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure(f"{command[0]} failed with status {result.returncode}:\n{result.stderr}")
    return result.stdout


def media(*arguments):
    """harness.media as scripts/run runs it."""
    run(sys.executable, "-m", "harness.media", *arguments)


def check_gif(gif):
    pictures = run("identify", "-format", "%W %H %T\n", gif).split("\n")[:-1]
    expected = [f"{SIZE[0]} {SIZE[1]} "
                f"{PICTURE_CS + (TONE_MS // 10 if i in HELD_PICTURES else 0)}"
                for i in range(FRAMES // STEP)]
    if pictures != expected:
        return f"GIF pictures (width height delay): {pictures}, not {expected}"
    return None


def check_mp4(mp4):
    streams = run("ffprobe", "-v", "error", "-show_entries", "stream=codec_type",
                  "-of", "csv=p=0", mp4).split()
    duration = float(run("ffprobe", "-v", "error", "-show_entries", "format=duration",
                         "-of", "csv=p=0", mp4))
    expected = FRAMES / 60 + len(HELD_PICTURES) * TONE_MS / 1000
    if sorted(streams) != ["audio", "video"]:
        return f"MP4 streams {streams}, not one video and one audio"
    # Both streams end on a whole video frame or audio packet (21 ms): a length that
    # far off is no fault; a lost or added tone's 50 ms is.
    if abs(duration - expected) > 0.025:
        return f"MP4 of {duration} s, not {expected} s"
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    recorder = os.path.abspath(sys.argv[1])
    try:
        needs.require("convert", "identify")
        problems = make_and_check(recorder)
    except needs.Unmet as unmet:
        return needs.cannot_run(CASE, unmet)
    except Failure as failure:
        problems = [str(failure)]
    for problem in problems:
        print(f"FAILED: {problem}", file=sys.stderr)
    if not problems:
        print("passed")
    return 1 if problems else 0


def make_and_check(recorder):
    with tempfile.TemporaryDirectory(prefix="quavlin-media-") as root:
        # The recorder writes scratch pictures beside itself: a copy keeps parallel
        # runs apart.
        shutil.copy2(recorder, root)
        recording = os.path.join(root, "it's a recording")
        run(os.path.join(root, os.path.basename(recorder)), "--frames", str(FRAMES),
            "--out", recording)
        gif = os.path.join(root, "quavlin.gif")
        media("gif", recording, str(FRAMES), str(STEP), f"{SIZE[0]}x{SIZE[1]}", gif)
        problems = [check_gif(gif)]
        if needs.available(f"{CASE}: the MP4", "ffmpeg", "ffprobe"):
            mp4 = os.path.join(root, "quavlin.mp4")
            media("mp4", recording, str(FRAMES), mp4)
            problems.append(check_mp4(mp4))
    return [problem for problem in problems if problem]


if __name__ == "__main__":
    sys.exit(main())
