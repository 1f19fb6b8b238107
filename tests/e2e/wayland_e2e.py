#!/usr/bin/env python3
"""The real demo in Wayland sessions without a GPU.

    wayland_e2e.py QUAVLIN QUAVLIN_RECORD

On a compositor with no renderer (weston's headless backend), SDL's Wayland driver
crashes as it starts. With only WAYLAND_DISPLAY set, the demo must end with status 1
and one run-time error that names the cause, never die of the signal itself, nor start
the driver again for its error box. With DISPLAY also naming an X display (a virtual
one, Xvfb), as a desktop session names XWayland's, it shows its window there and Escape
ends it with status 0; the verbose display line says why.

On a compositor that draws in software and offers no XWayland (weston's X11 backend
with its pixman renderer, nested in Xvfb), the demo shows its frames through Wayland's
shared memory: the display line says so, the compositor's picture (its window on the
Xvfb screen) has the bars, the background and one cube, moving, as the X cases of
quavlin_e2e.py check them, and Escape ends the demo with status 0.

QUAVLIN_RECORD renders the frames from which the background is taken. Exit status 0 is
a pass, 1 a failure, 77 a skip (a tool missing, outside a checking run: harness.needs).
"""

import os
import subprocess
import sys
import time

import demo_case
from harness.checks import Failure, check
from harness.display import VirtualDisplay
from harness.environment import program_environment
from harness.processes import Session
from harness.weston import Weston
from pictures import BackgroundRange, background
from quavlin_e2e import (END_TIMEOUT_S, FRAMES_RUN_S, MAX_FRAMES_PER_S, Case, Program,
                         check_animation, check_background_and_cube, check_bars,
                         end_with_escape, error_reports, screenshot)

NEEDS = ("weston", "PIL", *VirtualDisplay.NEEDS)
START_TIMEOUT_S = 20.0
RUN_TIMEOUT_S = 30.0
SCREEN = (1024, 768)
# Weston's window fills the Xvfb screen from its corner, and the demo's full-screen
# window fills weston's output: the picture as on an X screen of that size.
SHM_CASE = Case(SCREEN, (0, 0, *SCREEN), "Escape", full=True)
SHM_PATH = "presents through Wayland shared-memory buffers"


def without_x(binary, compositor):
    # With its error box allowed: the box must not start the driver that crashed.
    env = program_environment(None, message_box=True)
    env.update(compositor.settings(), SDL_AUDIODRIVER="dummy")
    try:
        result = subprocess.run([binary], cwd=os.path.dirname(binary), env=env,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=RUN_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        raise Failure("without an X display the demo still runs: on a compositor with no "
                      "output nobody sees it")
    check(result.returncode == 1,
          f"without an X display: status {result.returncode}, not 1:\n{result.stderr}")
    reports = error_reports(result.stderr)
    check(len(reports) == 1 and "Run-time error '-7'" in reports[0],
          f"without an X display: not one no-display error:\n{result.stderr}")


def with_x(binary, compositor, work):
    with VirtualDisplay(SCREEN, os.path.join(work, "xvfb.log")) as display:
        settings = {**compositor.settings(), "QUAVLIN_VERBOSE": "1"}
        with Program(binary, os.path.dirname(binary), work, display,
                     settings=settings) as program:
            windows = program.wait_for(lambda: display.windows("Quavlin"), START_TIMEOUT_S,
                                       "before its window appeared on the X display")
            check(windows, "no window titled Quavlin appeared on the X display")
            # The line comes once the renderer probe has answered, after the first frames.
            lines = program.wait_for(
                lambda: [line for line in program.stderr().splitlines() if "display: " in line],
                START_TIMEOUT_S, "before it said how it presents")
            status = end_with_escape(display, program)
            check(status == 0, f"exit status {status}, not 0:\n{program.stderr()}")
            check(lines and ("x11 is used" in lines[0] or "XWayland" in lines[0]),
                  f"the display line does not say why X was taken:\n{program.stderr()}")


def through_shared_memory(binary, recorder, work):
    background_range = BackgroundRange(background(recorder, work))
    with VirtualDisplay(SCREEN, os.path.join(work, "xvfb-weston.log")) as display, \
            Weston(os.path.join(work, "shm"), display) as compositor:
        env = program_environment(None)
        env.update(compositor.settings(), QUAVLIN_VERBOSE="1", SDL_AUDIODRIVER="dummy")
        with Session("quavlin", [binary], os.path.dirname(binary), env,
                     os.path.join(work, "shm-stderr.txt"), END_TIMEOUT_S, display) as program:
            lines = program.wait_for(
                lambda: [line for line in program.stderr().splitlines() if "display: " in line],
                START_TIMEOUT_S, "before it said how it presents")
            check(lines and SHM_PATH in lines[0] and "XWayland" in lines[0],
                  f"the display line does not say \"{SHM_PATH}\" and why not XWayland:\n"
                  f"{program.stderr()}")
            time.sleep(FRAMES_RUN_S)
            program.check_running("by itself")
            shot = screenshot(display)
            max_frame = int(MAX_FRAMES_PER_S * (time.monotonic() - program.started)) + 1
            check_bars(shot, SHM_CASE)
            check_background_and_cube(shot, SHM_CASE, background_range, max_frame)
            time.sleep(0.3)
            check_animation(shot, screenshot(display))
            status = end_with_escape(display, program)
            check(status == 0, f"exit status {status}, not 0:\n{program.stderr()}")
            check("Run-time error" not in program.stderr(),
                  f"an error was reported:\n{program.stderr()}")


def run(binary, recorder, work):
    with Weston(work) as compositor:
        without_x(binary, compositor)
        with_x(binary, compositor, work)
    through_shared_memory(binary, recorder, work)


if __name__ == "__main__":
    sys.exit(demo_case.main(__doc__, 2, "wayland", NEEDS, run))
