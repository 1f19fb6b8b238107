#!/usr/bin/env python3
"""The demo with no display it can take, a sound device that fails or stops taking
samples, and what it says about them: where the display cannot be taken, one line on
stderr, the program's own, with the cause in its words (SDL's own words added only with
QUAVLIN_VERBOSE=1)."""

import fcntl
import os
import select
import signal
import subprocess
import sys
import termios
import time

import common
from harness import needs
from harness.display import server_options
from harness.images import Picture

NO_DISPLAY = "Run-time error '-7': no display is available"
# Measured from the moment xdotool has handed the key to the X server to the moment the
# program's exit is seen, as the end-to-end tests measure Escape: the close itself may
# take a tone's length plus 100 ms, and a loaded machine the rest.
ESCAPE_LIMIT_S = 1.0
PIPE_FULL_TIMEOUT_S = 20.0
# Some tones' time (about four a second).
STALL_S = 2.0


def one_line(stderr):
    """The program's last line, marked as a problem where anything else came with it."""
    lines = [line for line in stderr.splitlines() if line.strip()]
    if not lines:
        return "(none)"
    if len(lines) > 1:
        return lines[-1] + common.problem(f"{len(lines) - 1} more line(s) first: {lines[:-1]}")
    return lines[0]


def run_to_end(case, env, expected):
    result = subprocess.run([case.binary], cwd=case.work, env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=common.RUN_TIMEOUT_S)
    return common.Result(result.returncode, one_line(result.stderr), expected)


def dead_x_display():
    """A display number that no X server holds: neither its lock file nor its socket is
    there. High numbers, where -displayfd looks last."""
    for number in range(900, 1000):
        if not any(os.path.exists(path) for path in
                   (f"/tmp/.X{number}-lock", f"/tmp/.X11-unix/X{number}")):
            return f":{number}"
    raise RuntimeError("every display number from :900 to :999 is taken")


def without_display(named, cause):
    """No display that SDL could take, per `named` (environment variables over ours)."""
    def run(case, tools):
        env = common.program_environment(None)
        env.pop("XDG_RUNTIME_DIR", None)
        env.update(named() if callable(named) else named)
        expected = f"{NO_DISPLAY} ({cause(env) if callable(cause) else cause})"
        return run_to_end(case, env, common.Expected(1, expected))
    return run


def eight_bit_screen(verbose):
    """A screen of a depth that no renderer takes."""
    def run(case, tools):
        cause = "the screen has a pixel format that no renderer takes, such as 8-bit colour"
        if verbose:
            cause += "; SDL: Couldn't find matching render driver"
        with common.VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log"),
                                   depth=8) as display:
            env = common.program_environment(display.name)
            if verbose:
                env["QUAVLIN_VERBOSE"] = "1"
            return run_to_end(case, env, common.Expected(1, f"{NO_DISPLAY} ({cause})"))
    return run


def no_audio(case, tools):
    # An audio driver whose device is not there: the tones are silent and take their time.
    # QUAVLIN_VERBOSE makes the demo say that it found no sound device.
    status, message, _ = common.run_demo_until_signal(
        case, signal.SIGTERM,
        {"SDL_AUDIODRIVER": "dsp", "AUDIODEV": "/nonexistent/dsp", "QUAVLIN_VERBOSE": "1"})
    return common.Result(status, message, common.Expected(0))


def wait_for_full_pipe(reader, program):
    """Until the device's next write no longer fits. Its stream writes whole buffers of
    PIPE_BUF bytes, which a pipe takes only whole, and a part at each close of the device:
    the pipe may stop short of its capacity by less than a buffer."""
    capacity = fcntl.fcntl(reader, fcntl.F_GETPIPE_SZ)
    held = bytearray(4)
    deadline = time.monotonic() + PIPE_FULL_TIMEOUT_S
    while program.poll() is None and time.monotonic() < deadline:
        fcntl.ioctl(reader, termios.FIONREAD, held)
        if int.from_bytes(held, sys.byteorder) > capacity - select.PIPE_BUF:
            return True
        time.sleep(0.1)
    return False


def stalled_sound_device(case, tools):
    """SDL's disk driver writes into a FIFO whose reader never reads: once the pipe is
    full the device takes no more samples, and SDL's audio thread blocks in its write
    for good. Escape must still end the program, by itself."""
    fifo = os.path.join(case.work, "audio.fifo")
    os.mkfifo(fifo)
    # Opened before the program opens it for writing, which would wait for a reader.
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    errors_path = os.path.join(case.work, "stderr.txt")
    try:
        with common.VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log")) as display:
            program = common.start_demo(case, display, {"SDL_DISKAUDIOFILE": fifo})
            try:
                if not common.wait_for_window(program, display):
                    return common.Result(program.poll(), "the window never came",
                                         common.Expected(0))
                if not wait_for_full_pipe(reader, program):
                    return common.Result(program.poll(), "the device never filled the pipe",
                                         common.Expected(0))
                # The device opens for each tone: the next ones find the pipe full, and
                # the device's write blocks, and with it the device's close.
                time.sleep(STALL_S)
                display.key("Escape")
                pressed = time.monotonic()
                try:
                    status = program.wait(timeout=common.END_TIMEOUT_S)
                except subprocess.TimeoutExpired:
                    return common.Result(
                        f"still running {common.END_TIMEOUT_S:.0f} s after Escape",
                        common.message_of(common.read_file(errors_path)), common.Expected(0))
                took = time.monotonic() - pressed
            finally:
                common.stop(program)
    finally:
        os.close(reader)
    message = common.message_of(common.read_file(errors_path))
    message += f"; ended {took:.2f} s after Escape"
    if took > ESCAPE_LIMIT_S:
        message += common.problem(f"more than {ESCAPE_LIMIT_S} s")
    return common.Result(status, message, common.Expected(0))


class ResizableDisplay(common.VirtualDisplay):
    """Xephyr shown on an Xvfb of its own: an X screen with no window manager whose size
    xrandr changes (Xvfb's stays as it started)."""

    # Room for Xephyr's largest screen.
    HOST_SCREEN = (1600, 1200)

    def __init__(self, size, log_path):
        self.host = common.VirtualDisplay(self.HOST_SCREEN, log_path + ".host")
        try:
            super().__init__(size, log_path)
        except BaseException:
            self.host.__exit__()
            raise

    def _server(self, size, depth, displayfd):
        return (["Xephyr", *server_options(displayfd), "-screen", f"{size[0]}x{size[1]}x{depth}"],
                self.host.env)

    def __exit__(self, *_):
        super().__exit__()
        self.host.__exit__()


# Sizes from Xephyr's list: smaller, then larger and 5:4, where the picture has bars above
# and below (32 rows each at 1280 x 1024).
SCREEN_SIZES = [(800, 600), (1280, 1024)]
RESIZE_TIMEOUT_S = 5.0


def screen_resized(case, tools):
    """No window manager, and the screen changes size (`xrandr -s`): the full-screen
    window follows, the picture letterboxed on the new size."""
    needs.require("Xephyr", "xrandr", "PIL")
    with ResizableDisplay((1024, 768), os.path.join(case.work, "xephyr.log")) as display:
        program = common.start_demo(case, display)
        try:
            if not common.wait_for_window(program, display):
                return common.Result(program.poll(), "the window never came", common.Expected(0))
            seen = []
            for width, height in SCREEN_SIZES:
                display.run("xrandr", "-s", f"{width}x{height}")
                deadline = time.monotonic() + RESIZE_TIMEOUT_S
                while time.monotonic() < deadline and \
                        [size for _, size in display.windows("Quavlin")] != [(width, height, 0, 0)]:
                    time.sleep(0.1)
                seen += [f"{w}x{h}+{x}+{y}" for _, (w, h, x, y) in display.windows("Quavlin")]
            time.sleep(0.5)
            bars = letterbox_problems(display, case, SCREEN_SIZES[-1])
            program.send_signal(signal.SIGTERM)
            status = common.ended(program, common.END_TIMEOUT_S)
        finally:
            common.stop(program)
    wanted = [f"{w}x{h}+0+0" for w, h in SCREEN_SIZES]
    message = "window " + ", then ".join(seen)
    if seen != wanted:
        message += common.problem("not " + ", then ".join(wanted))
    return common.Result(status, message + "".join(common.problem(text) for text in bars),
                         common.Expected(0))


def letterbox_problems(display, case, size):
    """Black bars above and below the picture on a 5:4 screen, and the picture between."""
    width, height = size
    bar = (height - width * 3 // 4) // 2
    screen = Picture.grab(display.name)
    if (screen.width, screen.height) != size:
        return [f"the screen is {screen.width}x{screen.height}"]
    problems = []
    for name, y in (("top", 0), ("bottom", height - bar)):
        if screen.area(0, y, width, bar).strip(b"\0"):
            problems.append(f"the {name} bar is not black")
    if not screen.area(0, bar, width, 1).strip(b"\0"):
        problems.append("no picture below the top bar")
    return problems


# A laptop's screen, as wide as the box of the README's "/usr/local" error once was.
NARROW_SCREEN = (1366, 768)
DEEP_FOLDER = os.path.join(*["a folder deep in the tree"] * 8)


def error_box_fits(case, tools):
    """The error box of a long report (a scratch picture deep in the tree) fits the
    screen: it is wrapped, not one line."""
    os.mkdir(os.path.join(case.folder, "back.jpg"))
    with common.VirtualDisplay(NARROW_SCREEN, os.path.join(case.work, "xvfb.log")) as display:
        program = common.start_demo(case, display, {"QUAVLIN_NO_MESSAGE_BOX": "0"})
        try:
            deadline = time.monotonic() + common.WINDOW_TIMEOUT_S
            boxes = []
            while program.poll() is None and time.monotonic() < deadline and not boxes:
                time.sleep(0.1)
                boxes = [size for _, size in display.windows("Quavlin")
                         if size[:2] != NARROW_SCREEN]
            if not boxes:
                return common.Result(program.poll(), "the box never came", common.Expected(143))
            width, _, x, _ = boxes[0]
            message = f"a box {width} px wide at x = {x}"
            if x < 0 or x + width > NARROW_SCREEN[0]:
                message += common.problem(f"wider than the {NARROW_SCREEN[0]} px screen")
            program.send_signal(signal.SIGTERM)
            status = common.ended(program, common.END_TIMEOUT_S)
        finally:
            common.stop(program)
    return common.Result(status, message, common.Expected(143, left=("back.jpg/",)))


Row = common.Row
ROWS = [
    Row("no display", "demo",
        without_display({}, "neither DISPLAY nor WAYLAND_DISPLAY is set"), needs_x=False),
    Row("an X display that cannot be opened", "demo",
        without_display(lambda: {"DISPLAY": dead_x_display()},
                        lambda env: f'cannot open the X display "{env["DISPLAY"]}"'),
        needs_x=False),
    Row("a Wayland display, no XDG_RUNTIME_DIR", "demo",
        without_display({"WAYLAND_DISPLAY": "wayland-9"},
                        'the Wayland display "wayland-9" needs XDG_RUNTIME_DIR, which is not set'),
        needs_x=False),
    Row("an 8-bit screen", "demo", eight_bit_screen(verbose=False)),
    Row("an 8-bit screen, QUAVLIN_VERBOSE=1", "demo", eight_bit_screen(verbose=True)),
    Row("no audio device", "demo", no_audio),
    Row("sound device stops taking samples, then Escape", "demo", stalled_sound_device),
    Row("the screen changes size, no window manager (Xephyr, xrandr -s)", "demo",
        screen_resized),
    Row("the error box of a long report, 1366 x 768 screen", "demo", error_box_fits,
        folder_name=DEEP_FOLDER),
]

if __name__ == "__main__":
    sys.exit(common.main("Display and sound", ROWS))
