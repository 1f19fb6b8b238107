"""weston, the Wayland compositor, under a runtime folder of the caller's: on its
headless backend with no renderer, or, given an X display, on its X11 backend there
(the output a window of the X screen's size in its corner), with the pixman renderer or
its GL one, and with XWayland or without."""

import os
import re
import subprocess
import time

from harness.checks import Failure
from harness.processes import read_file, stop

SOCKET = "quavlin-wayland"
START_TIMEOUT_S = 20.0
# What weston's XWayland module says once its X display is there.
XWAYLAND_LINE = re.compile(r"xserver listening on display (:\d+)")


class Weston:
    def __init__(self, folder, x_display=None, pixman=True, xwayland=False):
        self.runtime = os.path.join(folder, "wayland-runtime")
        os.makedirs(self.runtime, 0o700)
        self.log = os.path.join(folder, "weston.log")
        env = {**os.environ, "XDG_RUNTIME_DIR": self.runtime}
        env.pop("WAYLAND_DISPLAY", None)
        command = ["weston", f"--socket={SOCKET}", "--idle-time=0"]
        if x_display is None:
            command.append("--backend=headless-backend.so")
        else:
            env["DISPLAY"] = x_display.name
            width, height = x_display.size
            command += ["--backend=x11-backend.so", f"--width={width}", f"--height={height}"]
            if pixman:
                command.append("--use-pixman")
        if xwayland:
            command.append("--xwayland")
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT)
        self.x_display = self._wait_for(
            lambda: (os.path.exists(os.path.join(self.runtime, SOCKET)) and
                     (not xwayland or self._xwayland_display())), "start")
        if not xwayland:
            self.x_display = None

    def _xwayland_display(self):
        found = XWAYLAND_LINE.search(read_file(self.log))
        return found.group(1) if found else None

    def _wait_for(self, condition, what):
        deadline = time.monotonic() + START_TIMEOUT_S
        while not (result := condition()):
            if time.monotonic() > deadline or self.process.poll() is not None:
                stop(self.process)
                raise Failure(f"weston did not {what}:\n" + read_file(self.log))
            time.sleep(0.05)
        return result

    def __enter__(self):
        return self

    def __exit__(self, *_):
        stop(self.process)

    def settings(self):
        """What a client of it needs in its environment; DISPLAY too with XWayland, as a
        desktop session sets it."""
        settings = {"WAYLAND_DISPLAY": SOCKET, "XDG_RUNTIME_DIR": self.runtime}
        if self.x_display:
            settings["DISPLAY"] = self.x_display
        return settings
