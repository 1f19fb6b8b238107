#!/usr/bin/env python3
"""Runs the real quavlin binary and checks what a user would see, hear and be left with.

    quavlin_e2e.py QUAVLIN QUAVLIN_RECORD CASE [GPU_GL_NAME]

CASE is one of:
  escape       on a 1024 x 768 virtual X display where another window has the keyboard
               focus: the window covers the screen and takes the focus; the background
               fills the whole screen, the cube stays where its box lets it and moves;
               the first two bounce tones, 200 Hz then 600 Hz, reach the sound device;
               Escape ends the program with status 0 within a second
  escape-wide  the same on a 1280 x 720 display, the picture pillar-boxed between bars
  escape-gpu   escape-wide with QUAVLIN_PRESENT=gpu: through SDL's renderer, which the
               host leaves aside on a display without a GPU such as Xvfb, where it
               scales the frames into the window's own surface itself
  probed-gpu   escape-wide where the renderer probe finds a GPU (GPU_GL_NAME, preloaded,
               names one): the first frames through the window's surface, the rest
               through SDL's renderer, in one window titled Quavlin that has the focus
  sigterm      on a 1280 x 720 display: SIGTERM ends the program as Escape does
  sigint       on a 1024 x 768 display: SIGINT (Ctrl+C in a terminal) ends it so too
  windowed     --windowed on a 1280 x 720 display where another window has the keyboard
               focus: an 800 x 600 window in the middle of the screen shows the picture
               pixel for pixel, takes the focus, and Escape ends the program
  windowed-small  --windowed on a 720 x 480 display: the window is the largest 4:3 size
               that fits, 640 x 480
  other-display  --display 1 where there is only display 0: status 1 and the run-time
               error for no display, naming the cause
  message-box  on a 1024 x 768 display, with the first scratch picture's name taken by
               a folder: one run-time error on stderr, the display given back, then the
               error in a message box; Return closes it and the program ends with 1
  no-display   without any display: status 1 and one run-time error report
  command-line without any display: --help and --version print and end with status 0,
               a command line it does not take gets the usage line on stderr and 2;
               none of them looks for a display or writes a file

The display cases run with QUAVLIN_VERBOSE=1 and check that the program names the
present path it took.

QUAVLIN_RECORD renders the frames from which the background is taken. Each case runs
copies of the binaries in folders of their own, so the scratch pictures that they write
beside themselves land there, and checks what is left in the program's. Each display
case starts its own Xvfb on a free display number and stops it on every way out. Sound
goes to SDL's disk driver. Exit status 0 is a pass, 1 a failure, 77 a skip (a tool
missing, outside a checking run: harness.needs).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import demo_case
from harness import needs
from harness.checks import Failure, check
from harness.command_line import check_command_lines
from harness.display import VirtualDisplay
from harness.environment import preloaded, program_environment
from harness.images import Picture
from harness.processes import Session, stop
from harness.tones import SAMPLE_RATE, DiskAudio, tones_played
from pictures import BackgroundRange, background, cube_rectangle, differing_bounds

# What a case on a display runs besides the binaries; PIL grabs the screen.
DISPLAY_NEEDS = (*VirtualDisplay.NEEDS, "PIL")


class Case:
    def __init__(self, screen, place, ending, focus_elsewhere=False, full=False, present=None,
                 arguments=(), window=None, gpu_named=False):
        self.screen = screen
        self.place = place  # where the 4:3 picture goes: x, y, width, height
        # The window's x, y, width and height: the whole screen unless given.
        self.window = window or (0, 0, *screen)
        self.arguments = arguments  # the demo's command line
        self.ending = ending  # "Escape", or the signal that ends the program
        self.focus_elsewhere = focus_elsewhere
        self.full = full  # also checks the picture's content, the sound and the speed
        self.present = present  # QUAVLIN_PRESENT, None for the host's own choice
        # Whether the GL driver goes by a GPU's name (GPU_GL_NAME), so that the probe finds one.
        self.gpu_named = gpu_named
        self.path = "SDL's renderer" if present == "gpu" or gpu_named else "the window's surface"


CASES = {
    "escape": Case((1024, 768), (0, 0, 1024, 768), "Escape", focus_elsewhere=True, full=True),
    "escape-wide": Case((1280, 720), (160, 0, 960, 720), "Escape", full=True),
    "escape-gpu": Case((1280, 720), (160, 0, 960, 720), "Escape", full=True, present="gpu"),
    "probed-gpu": Case((1280, 720), (160, 0, 960, 720), "Escape", focus_elsewhere=True,
                       full=True, gpu_named=True),
    "sigterm": Case((1280, 720), (160, 0, 960, 720), signal.SIGTERM),
    "sigint": Case((1024, 768), (0, 0, 1024, 768), signal.SIGINT),
    "windowed": Case((1280, 720), (240, 60, 800, 600), "Escape", focus_elsewhere=True,
                     full=True, arguments=("--windowed",), window=(240, 60, 800, 600)),
    "windowed-small": Case((720, 480), (40, 0, 640, 480), "Escape", arguments=("--windowed",),
                           window=(40, 0, 640, 480)),
}
OTHER_DISPLAY_SCREEN = (1024, 768)
OTHER_DISPLAY_ERROR = ("Run-time error '-7': no display is available (there is no display 1, "
                       "only display 0)")
MESSAGE_BOX_SCREEN = (1024, 768)
WITHOUT_DISPLAY = ("no-display", "command-line")

# Generous bounds for a loaded two-core machine; nothing here measures speed but the
# one second that Escape has to end the program.
WINDOW_TIMEOUT_S = 20.0
FRAMES_RUN_S = 1.5
TONES_TIMEOUT_S = 30.0
END_TIMEOUT_S = 10.0
NO_DISPLAY_TIMEOUT_S = 20.0
# The program stops after the frame in hand (a sixtieth of a second, or a tone's
# 50 ms) and gives back its window and sound device: well under 0.2 s here. Measured
# from the moment xdotool has handed the key to the X server to the moment the
# program's exit is seen, which Popen.wait polls for in steps of at most 50 ms.
ESCAPE_LIMIT_S = 1.0
EXIT_POLL_S = 0.05

TONE_MS = 50
# The first vertical reversal comes in frame 36, the first horizontal one in frame 41.
FIRST_TONES_HZ = (200, 600)
# The host paces its frames at the refresh rate, 60 Hz under Xvfb (pacing_e2e.py holds
# it to that within 1 %): the screenshot shows one of the first 61 per second.
MAX_FRAMES_PER_S = 61
# How far the cube's pixels may reach past the rectangle around the frame's cube on
# the 800 x 600 picture: the screen's scaler blends each edge into its neighbours (up
# to a pixel) and the background's range reaches one pixel further. Inward, a corner
# the cube shows as a thin sliver may blend into the background over a few pixels.
OUTWARD_MARGIN = 3
INWARD_MARGIN = 10


class Program(Session):
    """The program on a display, its sound going to a file."""

    def __init__(self, binary, folder, work, display, message_box=False, settings=None,
                 arguments=()):
        self.audio = os.path.join(work, "audio.raw")
        self.disk_audio = DiskAudio(self.audio)
        env = program_environment(display.name, message_box)
        env["SDL_AUDIODRIVER"] = "disk"
        env["SDL_DISKAUDIOFILE"] = self.disk_audio.fifo
        env.update(settings or {})
        try:
            super().__init__("quavlin", [binary, *arguments], folder, env,
                             os.path.join(work, "stderr.txt"), END_TIMEOUT_S, display)
        except BaseException:
            self.disk_audio.close()
            raise

    def __exit__(self, *details):
        try:
            super().__exit__(*details)
        finally:
            self.disk_audio.close()


def check_window_place(display, program, case):
    windows = program.wait_for(lambda: display.windows("Quavlin"), WINDOW_TIMEOUT_S,
                               "before its window appeared")
    check(windows, "no window titled Quavlin appeared")
    width, height, x, y = windows[0][1]
    expected_x, expected_y, expected_width, expected_height = case.window
    check((x, y, width, height) == case.window,
          f"the window is {width}x{height} at {x},{y}, not {expected_width}x{expected_height} "
          f"at {expected_x},{expected_y}")


def check_present_path(program, case):
    # Said once the path is set up, which may come just after the window appears.
    lines = program.wait_for(
        lambda: [line for line in program.stderr().splitlines() if "quavlin: display: " in line],
        WINDOW_TIMEOUT_S, "before it said how it presents")
    expected = "presents through " + case.path
    check(len(lines) == 1 and expected in lines[0],
          f"the verbose display line does not say \"{expected}\":\n{program.stderr()}")


def is_black(pixels):
    return pixels.count(0) == len(pixels)


def check_bars(shot, case):
    """The window's bars beside the picture are black; what lies outside the window is
    not the program's."""
    check((shot.width, shot.height) == case.screen,
          f"the screenshot is {shot.width}x{shot.height}")
    x, y, width, height = case.place
    left, top, window_width, window_height = case.window
    right, bottom = left + window_width, top + window_height
    for bar in ((left, top, x - left, window_height),
                (x + width, top, right - x - width, window_height),
                (left, top, window_width, y - top),
                (left, y + height, window_width, bottom - y - height)):
        check(is_black(shot.area(*bar)), f"the bar at {bar} is not black")
    # The picture reaches each edge of its place: no bar inside, no gap.
    for edge in ((x, y, width, 1), (x, y + height - 1, width, 1),
                 (x, y, 1, height), (x + width - 1, y, 1, height)):
        check(not is_black(shot.area(*edge)), f"the picture's edge at {edge} is black")


def check_background_and_cube(shot, case, background_range, max_frame):
    """Every pixel of the picture is the background's but those of one cube, and that
    cube stands where the animation puts it in one of the frames shown so far: its
    pixels fill the rectangle around that frame's cube and do not leave it."""
    bounds, count = differing_bounds(shot, case.place, background_range)
    check(bounds is not None, "the picture is all background: no cube")

    def fits(frame):
        left, top, right, bottom = cube_rectangle(frame)
        return (left - OUTWARD_MARGIN <= bounds[0] <= left + INWARD_MARGIN and
                top - OUTWARD_MARGIN <= bounds[1] <= top + INWARD_MARGIN and
                right - INWARD_MARGIN <= bounds[2] <= right + OUTWARD_MARGIN and
                bottom - INWARD_MARGIN <= bounds[3] <= bottom + OUTWARD_MARGIN)

    shown = [frame for frame in range(1, max_frame + 1) if fits(frame)]
    rounded = tuple(round(value) for value in bounds)
    check(shown, f"{count} pixels differ from the background within {rounded} of the "
                 f"800 x 600 picture, where none of the first {max_frame} frames puts the cube")


def check_animation(first, second):
    check(first.pixels != second.pixels, "two screenshots 0.3 s apart are the same: no new frames")


def check_first_tones(tones):
    check(len(tones) >= 2, f"tones heard: {tones}")
    for tone, expected_hz in zip(tones, FIRST_TONES_HZ):
        check(abs(tone.length - SAMPLE_RATE * TONE_MS // 1000) <= SAMPLE_RATE // 1000,
              f"a tone of {tone.length} samples, not {TONE_MS} ms: {tones}")
        check(abs(tone.hz - expected_hz) <= expected_hz / 100,
              f"a tone of {tone.hz:.1f} Hz where {expected_hz} Hz was due: {tones}")


def end_with_escape(display, program):
    display.key("Escape")
    pressed = time.monotonic()
    status = program.wait_for_exit()
    took = time.monotonic() - pressed
    check(took <= ESCAPE_LIMIT_S + EXIT_POLL_S,
          f"quavlin took {took:.2f} s to end after Escape, more than {ESCAPE_LIMIT_S} s")
    return status


def screenshot(display):
    try:
        return Picture.grab(display.name)
    except OSError as error:
        raise Failure(f"could not grab the screen of {display.name}: {error}")


def run_on_display(binary, recorder, folder, work, case, gpu_gl_name):
    background_range = BackgroundRange(background(recorder, work)) if case.full else None
    other = None
    with VirtualDisplay(case.screen, os.path.join(work, "xvfb.log")) as display:
        try:
            if case.focus_elsewhere:
                other = display.give_focus_to_another_window()
            settings = {"QUAVLIN_VERBOSE": "1"}
            if case.present is not None:
                settings["QUAVLIN_PRESENT"] = case.present
            if case.gpu_named:
                settings.update(preloaded(gpu_gl_name))
            with Program(binary, folder, work, display, settings=settings,
                         arguments=case.arguments) as program:
                check_window_place(display, program, case)
                check_present_path(program, case)
                time.sleep(FRAMES_RUN_S)
                program.check_running("by itself")
                if case.full:
                    # Bounded by tones, not time: a slow machine just takes longer.
                    program.wait_for(lambda: len(tones_played(program.audio)) >= 2,
                                     TONES_TIMEOUT_S, "by itself")
                    check_first_tones(tones_played(program.audio))
                shot = screenshot(display)
                max_frame = int(MAX_FRAMES_PER_S * (time.monotonic() - program.started)) + 1
                check_bars(shot, case)
                windows = display.windows("Quavlin")
                check(len(windows) == 1, f"not one window titled Quavlin: {windows}")
                if case.full:
                    check_background_and_cube(shot, case, background_range, max_frame)
                    time.sleep(0.3)
                    check_animation(shot, screenshot(display))

                if case.ending == "Escape":
                    status = end_with_escape(display, program)
                else:
                    program.process.send_signal(case.ending)
                    status = program.wait_for_exit()
                check(status == 0, f"exit status {status}, not 0:\n{program.stderr()}")
                check("Run-time error" not in program.stderr(),
                      f"an error was reported:\n{program.stderr()}")
        finally:
            stop(other)


def error_reports(text):
    return [line for line in text.splitlines() if "Run-time error" in line]


def close_with_return(display, program, box):
    """Presses Return in the box until the program ends, and gives its exit status: the
    box may be listed before it is mapped and listens for keys."""
    deadline = time.monotonic() + WINDOW_TIMEOUT_S
    while time.monotonic() < deadline:
        if display.try_focus(box):
            display.key("Return")
        try:
            return program.process.wait(timeout=1.0)
        except subprocess.TimeoutExpired:
            pass
    raise Failure("the message box did not close on Return")


def run_with_message_box(binary, folder, work):
    # Root may write anywhere, so no permission can make the first scratch save fail;
    # a folder in its place can.
    os.mkdir(os.path.join(folder, "back.jpg"))
    with VirtualDisplay(MESSAGE_BOX_SCREEN, os.path.join(work, "xvfb.log")) as display:
        with Program(binary, folder, work, display, message_box=True) as program:
            # The full-screen window comes and goes first: the display is taken before
            # the pictures are saved.
            boxes = program.wait_for(
                lambda: [window for window in display.windows("Quavlin")
                         if window[1][:2] != display.size],
                WINDOW_TIMEOUT_S, "without showing a message box (SDL's box on X11 needs "
                "the core fonts of xfonts-base)")
            check(boxes, "no message box titled Quavlin appeared")
            # By size, not by the whole list: the box may still be on its way to the
            # middle of the screen.
            windows = display.windows("Quavlin")
            check(not [window for window in windows if window[1][:2] == display.size],
                  f"the full-screen window is still there beside the box: {windows}")
            reports = error_reports(program.stderr())
            check(len(reports) == 1 and "'75'" in reports[0],
                  f"before the box, stderr holds not one error 75:\n{program.stderr()}")
            status = close_with_return(display, program, boxes[0][0])
            check(status == 1, f"exit status {status}, not 1:\n{program.stderr()}")
            check(len(error_reports(program.stderr())) == 1,
                  f"more than one error report:\n{program.stderr()}")
    planted = os.path.join(folder, "back.jpg")
    check(not os.listdir(planted), f"written into the folder named back.jpg: {os.listdir(planted)}")
    os.rmdir(planted)


def run_without_display(binary, folder):
    try:
        result = subprocess.run([binary], cwd=folder, env=program_environment(None),
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=NO_DISPLAY_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        raise Failure("quavlin still runs without a display: did it find one after all "
                      "(a console it could take)?")
    reports = error_reports(result.stderr)
    check(result.returncode == 1, f"exit status {result.returncode}, not 1:\n{result.stderr}")
    check(len(reports) == 1, f"{len(reports)} run-time error lines, not 1:\n{result.stderr}")


def run_on_other_display(binary, folder, work):
    with VirtualDisplay(OTHER_DISPLAY_SCREEN, os.path.join(work, "xvfb.log")) as display:
        with Program(binary, folder, work, display, arguments=("--display", "1")) as program:
            status = program.wait_for_exit()
            reports = error_reports(program.stderr())
            check(status == 1, f"exit status {status}, not 1:\n{program.stderr()}")
            check(reports == [OTHER_DISPLAY_ERROR],
                  f"not the one error line \"{OTHER_DISPLAY_ERROR}\":\n{program.stderr()}")


def run_command_lines(binary, folder):
    check_command_lines("quavlin", [binary], NO_DISPLAY_TIMEOUT_S, cwd=folder,
                        env=program_environment(None))


def copy_into(binary, folder):
    os.mkdir(folder)
    shutil.copy2(binary, folder)
    return os.path.join(folder, os.path.basename(binary))


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[3] not in (*CASES, *WITHOUT_DISPLAY, "message-box",
                                                          "other-display"):
        sys.exit(__doc__)
    binary, recorder, case = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    gpu_gl_name = os.path.abspath(sys.argv[4]) if len(sys.argv) == 5 else None
    if case in CASES and CASES[case].gpu_named and gpu_gl_name is None:
        sys.exit(__doc__)
    if case not in WITHOUT_DISPLAY:
        try:
            needs.require(*DISPLAY_NEEDS)
        except needs.Unmet as unmet:
            return needs.cannot_run(case, unmet)

    # A test runner's SIGTERM must still stop Xvfb and the program.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with tempfile.TemporaryDirectory(prefix="quavlin-e2e-") as root:
        folder, work = os.path.join(root, "program"), os.path.join(root, "work")
        os.mkdir(work)
        program = copy_into(binary, folder)

        def run_case():
            if case == "no-display":
                run_without_display(program, folder)
            elif case == "command-line":
                run_command_lines(program, folder)
            elif case == "other-display":
                run_on_other_display(program, folder, work)
            elif case == "message-box":
                run_with_message_box(program, folder, work)
            else:
                run_on_display(program, copy_into(recorder, os.path.join(root, "recorder")),
                               folder, work, CASES[case], gpu_gl_name)

        return demo_case.run_and_report(case, program, run_case)

if __name__ == "__main__":
    sys.exit(main())
