#!/usr/bin/env python3
"""Runs the Windows quavlin.exe under wine on a virtual X display and checks what a user
would see and be left with, as ../e2e/quavlin_e2e.py does for the native binary.

    windows_e2e.py QUAVLIN_EXE PREFIX CASE EMULATOR...

EMULATOR is how the Windows build runs its programs (env WINEPREFIX=... wine); PREFIX
its initialised wine prefix, which each case copies for itself: two programs in one
prefix share one wine server, which gave one of them the other's screen size.

CASE is one of:
  escape        full screen on a 1280 x 720 display: the window covers it, the picture
                pillar-boxed between black bars, drawn through the window's surface;
                Escape ends the program with status 0
  close         the same, ended by closing the window (WM_CLOSE, from wine's taskkill):
                status 0
  windowed      --windowed: an 800 x 600 window; Escape ends it with status 0
  other-display  --display 1 where there is only display 0: status 1 and the run-time
                error for no display, naming the cause
  message-box   with the first scratch picture's name taken by a folder: one run-time
                error 75 on stderr, then the error in a message box; Return closes it
                and the program ends with 1
  command-line  --help and --version print and end with status 0, an unknown option
                gets the usage line on stderr and 2

Every case copies the program into a folder of its own and checks that nothing but the
program is left there. Sound goes to SDL's dummy driver: wine has no null sound device.
Exit status 0 is a pass, 1 a failure, 77 a skip (what it needs missing, outside a
checking run: harness.needs).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from harness import needs
from harness.checks import Failure, check
from harness.command_line import check_command_lines
from harness.display import VirtualDisplay
from harness.images import Picture
from harness.processes import Session

SCREEN = (1280, 720)
PLACE = (160, 0, 960, 720)  # the 4:3 picture on that screen: x, y, width, height
OTHER_DISPLAY_ERROR = ("Run-time error '-7': no display is available (there is no display 1, "
                       "only display 0)")

# Generous bounds for a loaded two-core machine: wine starts its own server first.
WINDOW_TIMEOUT_S = 40.0
FRAMES_RUN_S = 1.5
END_TIMEOUT_S = 15.0
COMMAND_TIMEOUT_S = 40.0


class Wine:
    """wine with a prefix of the case's own, copied from the build's."""

    def __init__(self, emulator, prefix, root):
        self.prefix = os.path.join(root, "wine-prefix")
        # Symbolic links kept: the prefix's drives are links to the file system.
        shutil.copytree(prefix, self.prefix, symlinks=True)
        self.command = [part for part in emulator if not part.startswith("WINEPREFIX=")]
        self.command.insert(1, "WINEPREFIX=" + self.prefix)

    def environment(self, display):
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "QUAVLIN_NO_MESSAGE_BOX",
                     "QUAVLIN_PRESENT", "QUAVLIN_VERBOSE"):
            env.pop(name, None)
        env["SDL_AUDIODRIVER"] = "dummy"
        if display is not None:
            env["DISPLAY"] = display.name
        return env

    def close(self):
        """Ends the prefix's wine server and whatever still runs in it: found, as wine
        finds it, by the prefix and the temporary folder that the command sets."""
        settings = dict(part.split("=", 1) for part in self.command[1:] if "=" in part)
        env = dict(os.environ, **settings)
        subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)


class Program(Session):
    def __init__(self, wine, binary, folder, work, display, arguments=(), settings=None):
        env = wine.environment(display)
        env.update(settings or {})
        super().__init__("quavlin.exe", [*wine.command, binary, *arguments], folder, env,
                         os.path.join(work, "stderr.txt"), END_TIMEOUT_S, display)


def is_black(pixels):
    return pixels.count(0) == len(pixels)


def check_full_screen(display, program):
    # wine may show the window at a size of its own for a moment before it takes the
    # screen's.
    whole = (*SCREEN, 0, 0)
    program.wait_for(lambda: any(size == whole for _, size in display.windows("Quavlin")),
                     WINDOW_TIMEOUT_S, "before its window covered the screen")
    windows = display.windows("Quavlin")
    check([size for _, size in windows] == [whole],
          f"not one window covering the {SCREEN} screen: {windows}")
    lines = program.wait_for(
        lambda: [line for line in program.stderr().splitlines() if "quavlin: display: " in line],
        WINDOW_TIMEOUT_S, "before it said how it presents")
    check(lines and "presents through the window's surface" in lines[0],
          f"the verbose display line does not name the window's surface:\n{program.stderr()}")
    time.sleep(FRAMES_RUN_S)
    try:
        shot = Picture.grab(display.name)
    except OSError as error:
        raise Failure(f"could not grab the screen of {display.name}: {error}")
    x, y, width, height = PLACE
    check(is_black(shot.area(0, 0, x, SCREEN[1])), "the left bar is not black")
    check(is_black(shot.area(x + width, 0, SCREEN[0] - x - width, SCREEN[1])),
          "the right bar is not black")
    check(not is_black(shot.area(x, y, width, 1)), "the picture's top edge is black")


def run_on_display(wine, binary, folder, work, case):
    arguments = ("--windowed",) if case == "windowed" else ()
    with VirtualDisplay(SCREEN, os.path.join(work, "xvfb.log")) as display:
        with Program(wine, binary, folder, work, display, arguments,
                     {"QUAVLIN_VERBOSE": "1"}) as program:
            if case == "windowed":
                windows = program.wait_for(lambda: display.windows("Quavlin"), WINDOW_TIMEOUT_S,
                                           "before its window appeared")
                check(windows and windows[0][1][:2] == (800, 600),
                      f"not one 800 x 600 window titled Quavlin: {windows}")
                time.sleep(FRAMES_RUN_S)
            else:
                check_full_screen(display, program)
            if case == "close":
                # What closing the window sends: WM_CLOSE, as taskkill without /f does.
                subprocess.run([*wine.command, "taskkill", "/im", "quavlin.exe"],
                               env=wine.environment(display), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=COMMAND_TIMEOUT_S, check=False)
            else:
                # The window has taken the keyboard focus itself.
                display.key("Escape")
            status = program.wait_for_exit()
            check(status == 0, f"exit status {status}, not 0:\n{program.stderr()}")
            check("Run-time error" not in program.stderr(),
                  f"an error was reported:\n{program.stderr()}")


def run_with_message_box(wine, binary, folder, work):
    planted = os.path.join(folder, "back.jpg")
    os.mkdir(planted)
    with VirtualDisplay(SCREEN, os.path.join(work, "xvfb.log")) as display:
        with Program(wine, binary, folder, work, display) as program:
            boxes = program.wait_for(
                lambda: [window for window in display.windows("Quavlin")
                         if window[1][:2] != display.size],
                WINDOW_TIMEOUT_S, "without showing a message box")
            check(boxes, "no message box titled Quavlin appeared")
            reports = [line for line in program.stderr().splitlines() if "Run-time error" in line]
            check(len(reports) == 1 and "'75'" in reports[0],
                  f"before the box, stderr holds not one error 75:\n{program.stderr()}")
            deadline = time.monotonic() + WINDOW_TIMEOUT_S
            status = None
            while status is None and time.monotonic() < deadline:
                if display.try_focus(boxes[0][0]):
                    display.key("Return")
                try:
                    status = program.process.wait(timeout=1.0)
                except subprocess.TimeoutExpired:
                    pass
            check(status == 1, f"exit status {status}, not 1, once Return was pressed in the box")
    check(not os.listdir(planted), f"written into the folder named back.jpg: {os.listdir(planted)}")
    os.rmdir(planted)


def run_on_other_display(wine, binary, folder, work):
    with VirtualDisplay(SCREEN, os.path.join(work, "xvfb.log")) as display:
        # A box would wait for a click that no one gives.
        with Program(wine, binary, folder, work, display, ("--display", "1"),
                     {"QUAVLIN_NO_MESSAGE_BOX": "1"}) as program:
            status = program.wait_for_exit()
            reports = [line for line in program.stderr().splitlines() if "Run-time error" in line]
            check(status == 1 and reports == [OTHER_DISPLAY_ERROR],
                  f"status {status}, not 1 with the one error line \"{OTHER_DISPLAY_ERROR}\":\n"
                  f"{program.stderr()}")


def run_command_lines(wine, binary, folder):
    # Windows' line breaks are read as Python's.
    check_command_lines("quavlin.exe", [*wine.command, binary], COMMAND_TIMEOUT_S, cwd=folder,
                        env=wine.environment(None))


CASES = ("escape", "close", "windowed", "other-display", "message-box", "command-line")


def main():
    if len(sys.argv) < 5 or sys.argv[3] not in CASES:
        sys.exit(__doc__)
    binary, prefix, case = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    emulator = sys.argv[4:]
    try:
        needs.require("wine", *(() if case == "command-line" else VirtualDisplay.NEEDS))
    except needs.Unmet as unmet:
        return needs.cannot_run(case, unmet)
    if not os.path.isdir(prefix):
        print(f"FAILED ({case}): no wine prefix at {prefix} (the Windows build's tests make it)",
              file=sys.stderr)
        return 1

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with tempfile.TemporaryDirectory(prefix="quavlin-wine-e2e-") as root:
        folder, work = os.path.join(root, "program"), os.path.join(root, "work")
        os.mkdir(folder)
        os.mkdir(work)
        program = os.path.join(folder, "quavlin.exe")
        shutil.copy2(binary, program)
        wine = Wine(emulator, prefix, root)
        try:
            if case == "command-line":
                run_command_lines(wine, program, folder)
            elif case == "message-box":
                run_with_message_box(wine, program, folder, work)
            elif case == "other-display":
                run_on_other_display(wine, program, folder, work)
            else:
                run_on_display(wine, program, folder, work, case)
            left = sorted(entry for entry in os.listdir(folder) if entry != "quavlin.exe")
            check(not left, f"left behind in the program's folder: {', '.join(left)}")
        except Failure as failure:
            print(f"FAILED ({case}): {failure}", file=sys.stderr)
            return 1
        finally:
            wine.close()
    print(f"passed ({case})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
