"""Makes the README's pictures again, with the project's own tools: screenshot.png, the
real demo's screen on a virtual 1024 x 768 display a moment after start, and
preview.gif, its first three seconds recorded off screen as scripts/run records them.

    python3 -m harness.readme_media QUAVLIN QUAVLIN_RECORD DOCS

scripts/make-readme-media installs what it needs, builds the binaries and runs this.
"""

import os
import subprocess
import sys
import tempfile
import time

from harness import media
from harness.checks import Failure
from harness.display import VirtualDisplay
from harness.environment import program_environment
from harness.images import Picture
from harness.processes import stop

SCREEN = (1024, 768)
WINDOW_TIMEOUT_S = 20.0
# Long enough for the cube to have turned and travelled from the middle.
SHOWN_S = 1.2
PREVIEW_FRAMES = 180


def screenshot(quavlin, path, work):
    with VirtualDisplay(SCREEN, os.path.join(work, "xvfb.log")) as display:
        env = {**program_environment(display.name), "SDL_AUDIODRIVER": "dummy"}
        demo = subprocess.Popen([quavlin], env=env, stdin=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + WINDOW_TIMEOUT_S
            while not display.windows("Quavlin"):
                if demo.poll() is not None or time.monotonic() > deadline:
                    raise Failure("the demo showed no window")
                time.sleep(0.1)
            time.sleep(SHOWN_S)
            shot = Picture.grab(display.name)
            display.key("Escape")
            demo.wait(timeout=WINDOW_TIMEOUT_S)
        finally:
            stop(demo)
    screen = os.path.join(work, "screen.png")
    shot.image.save(screen)
    subprocess.run(["convert", screen, "-resize", "400x300", path], check=True,
                   stdin=subprocess.DEVNULL)


def preview(recorder, path, work):
    recording = os.path.join(work, "recording")
    subprocess.run([recorder, "--frames", str(PREVIEW_FRAMES), "--out", recording], check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    media.make_gif(recording, PREVIEW_FRAMES, 3, "320x240", path)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    quavlin, recorder, docs = sys.argv[1:]
    os.makedirs(docs, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="quavlin-readme-") as work:
        try:
            screenshot(quavlin, os.path.join(docs, "screenshot.png"), work)
            preview(recorder, os.path.join(docs, "preview.gif"), work)
        except Failure as failure:
            sys.exit(f"make-readme-media: {failure}")
    for name in ("screenshot.png", "preview.gif"):
        print(f"{os.path.getsize(os.path.join(docs, name)) // 1024}K\t{os.path.join(docs, name)}")


if __name__ == "__main__":
    main()
