#!/usr/bin/env python3
"""The real demo in a Wayland session whose compositor has no renderer (weston's
headless backend), where SDL's Wayland driver crashes as it starts.

    wayland_e2e.py QUAVLIN

With only WAYLAND_DISPLAY set, the demo must end with status 1 and one run-time error
that names the cause, never die of the signal itself. With DISPLAY also naming an X
display (a virtual one, Xvfb), as a desktop session names XWayland's, it shows its
window there and Escape ends it with status 0; the verbose display line says why.
Exit status 0 is a pass, 1 a failure, 77 a skip (a tool missing, outside a checking
run: harness.needs).
"""

import os
import subprocess
import sys
import time

import demo_case
from harness.checks import Failure, check
from harness.display import VirtualDisplay
from harness.environment import program_environment
from harness.processes import read_file, stop
from quavlin_e2e import Program, end_with_escape, error_reports

NEEDS = ("weston", *VirtualDisplay.NEEDS)
SOCKET = "quavlin-e2e-wayland"
START_TIMEOUT_S = 20.0
RUN_TIMEOUT_S = 30.0
SCREEN = (1024, 768)


class Compositor:
    """weston on its headless backend, with no renderer, under a runtime folder of ours."""

    def __init__(self, folder):
        self.runtime = os.path.join(folder, "wayland-runtime")
        os.mkdir(self.runtime, 0o700)
        self.log = os.path.join(folder, "weston.log")
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", f"--socket={SOCKET}", "--idle-time=0"],
                env={**os.environ, "XDG_RUNTIME_DIR": self.runtime}, stdin=subprocess.DEVNULL,
                stdout=log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + START_TIMEOUT_S
        while not os.path.exists(os.path.join(self.runtime, SOCKET)):
            if time.monotonic() > deadline or self.process.poll() is not None:
                stop(self.process)
                raise Failure("weston did not start:\n" + read_file(self.log))
            time.sleep(0.05)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        stop(self.process)

    def settings(self):
        return {"WAYLAND_DISPLAY": SOCKET, "XDG_RUNTIME_DIR": self.runtime}


def without_x(binary, compositor):
    env = program_environment(None)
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


def run(binary, work):
    with Compositor(work) as compositor:
        without_x(binary, compositor)
        with_x(binary, compositor, work)


if __name__ == "__main__":
    sys.exit(demo_case.main(__doc__, 1, "wayland-crash", NEEDS, run))
