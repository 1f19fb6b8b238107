"""A recording of quavlin-record (its frame-NNNNN.png and tones.csv) as an animated GIF,
or as an MP4 with its tones.wav, on the recording's own timeline: each frame one 60 Hz
refresh, and the frame before a tone held on screen while the tone plays, as the demo
holds it.

    python3 -m harness.media gif RECORDING FRAMES STEP SIZE GIF
    python3 -m harness.media mp4 RECORDING FRAMES MP4

gif: every STEP-th of the first FRAMES frames, scaled to SIZE (400x300) with
ImageMagick's convert; STEP 3 gives 20 pictures a second, which GIF's delays in
hundredths of a second keep exactly. mp4: all of the first FRAMES frames at 60 a second
with the tones, through ffmpeg.
"""

import csv
import os
import subprocess
import sys
import tempfile

REFRESH_HZ = 60


def held_ms(recording):
    """{frame: how long its tones hold the frame before it, in ms} from tones.csv."""
    held = {}
    with open(os.path.join(recording, "tones.csv"), newline="") as file:
        for row in csv.DictReader(file):
            frame = int(row["frame"])
            held[frame] = held.get(frame, 0) + int(row["ms"])
    return held


def frame_path(recording, frame):
    return os.path.join(recording, f"frame-{frame:05d}.png")


def gif_timeline(held, frames, step):
    """[(frame, delay in hundredths of a second)] of the GIF's pictures: a tone in the
    frames that follow a picture holds it."""
    pictures = []
    for first in range(1, frames + 1, step):
        ms = step * 1000 / REFRESH_HZ + sum(held.get(frame, 0)
                                            for frame in range(first + 1, first + step + 1))
        pictures.append((first, int(ms / 10 + 0.5)))
    return pictures


def mp4_timeline(held, frames):
    """[(frame, seconds on screen)] of every frame: a refresh, and the tones after it."""
    return [(frame, 1 / REFRESH_HZ + held.get(frame + 1, 0) / 1000)
            for frame in range(1, frames + 1)]


def concat_list(recording, timeline):
    """ffmpeg's list of pictures, each with how long it stays, and the last named again,
    or ffmpeg drops its duration (and would then add a length of its own choosing, which
    the length given to ffmpeg cuts off); quotes in the names escaped as the list wants."""
    def entry(frame):
        return "file '" + frame_path(recording, frame).replace("'", "'\\''") + "'\n"
    lines = [entry(frame) + f"duration {seconds:.6f}\n" for frame, seconds in timeline]
    return "".join(lines) + entry(timeline[-1][0])


def make_gif(recording, frames, step, size, gif):
    arguments = []
    for frame, delay in gif_timeline(held_ms(recording), frames, step):
        arguments += ["-delay", str(delay), f"{frame_path(recording, frame)}[{size}]"]
    subprocess.run(["convert", *arguments, "+dither", "-layers", "Optimize", "-loop", "0", gif],
                   check=True, stdin=subprocess.DEVNULL)


def make_mp4(recording, frames, mp4):
    recording = os.path.abspath(recording)
    timeline = mp4_timeline(held_ms(recording), frames)
    seconds = sum(seconds for _, seconds in timeline)
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as pictures:
        pictures.write(concat_list(recording, timeline))
        pictures.flush()
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "concat", "-safe", "0",
                        "-i", pictures.name, "-i", os.path.join(recording, "tones.wav"),
                        "-vf", "fps=60,format=yuv420p", "-t", f"{seconds:.6f}",
                        "-movflags", "+faststart", mp4], check=True, stdin=subprocess.DEVNULL)


def main():
    kind = sys.argv[1] if len(sys.argv) > 1 else None
    try:
        if kind == "gif" and len(sys.argv) == 7:
            recording, frames, step, size, gif = sys.argv[2:]
            make_gif(recording, int(frames), int(step), size, gif)
        elif kind == "mp4" and len(sys.argv) == 5:
            recording, frames, mp4 = sys.argv[2:]
            make_mp4(recording, int(frames), mp4)
        else:
            sys.exit(__doc__)
    except subprocess.CalledProcessError as failed:
        sys.exit(f"{failed.cmd[0]} failed with status {failed.returncode}")


if __name__ == "__main__":
    main()
