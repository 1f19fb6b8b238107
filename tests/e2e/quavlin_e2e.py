#!/usr/bin/env python3
"""Runs the real quavlin binary and checks what a user would see, hear and be left with.

    quavlin_e2e.py QUAVLIN CASE

CASE is one of:
  escape      on a 1024 x 768 virtual X display where another window has the keyboard
              focus: the window covers the screen and takes the focus, the picture
              fills the screen to every edge and moves, the first two bounce tones
              (200 Hz, then 600 Hz) reach the sound device, Escape ends it with status 0
  sigterm     on a 1280 x 720 display: the picture is pillar-boxed between black bars,
              and SIGTERM ends the program as Escape does
  sigint      on a 1024 x 768 display: SIGINT (Ctrl+C in a terminal) ends it so too
  no-display  without any display: status 1 and one run-time error report

Each case runs a copy of the binary in a folder of its own, so the scratch pictures that
the program writes beside itself land there, and checks that nothing is left in it. Each
display case starts its own Xvfb on a free display number and stops it on every way out.
Sound goes to SDL's disk driver, and QUAVLIN_NO_MESSAGE_BOX=1 keeps an error from
waiting for a click. Exit status 0 is a pass, 1 a failure, 77 a skip (tools missing).
"""

import array
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TOOLS = ("Xvfb", "xdotool", "import", "xwininfo", "xmessage")

# Per display case: the screen, and where the 4:3 picture goes on it.
SCREENS = {
    "escape": ((1024, 768), (0, 0, 1024, 768)),
    "sigterm": ((1280, 720), (160, 0, 960, 720)),
    "sigint": ((1024, 768), (0, 0, 1024, 768)),
}
# The cube keeps out of the picture's top-left corner for its first 400 frames (it
# touches the top-right one in frame 37), so this patch shows only the background.
CORNER = 48

# Generous bounds for a loaded two-core machine; nothing here measures speed.
WINDOW_TIMEOUT_S = 20.0
FRAMES_RUN_S = 1.5
TONES_TIMEOUT_S = 30.0
END_TIMEOUT_S = 2.0
NO_DISPLAY_TIMEOUT_S = 20.0

# What the host opens SDL's disk driver with: 48 kHz mono 16-bit, native byte order.
SAMPLE_RATE = 48000
TONE_MS = 50
# Silence this long (10 ms) separates two tones; a tone's own zero samples, at its
# sine's zero crossings, come one or two at a time.
TONE_GAP_SAMPLES = SAMPLE_RATE // 100


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def start_xvfb(size, log_path):
    """Starts Xvfb on the first free display number; returns (process, ":N")."""
    read_end, write_end = os.pipe()
    with open(log_path, "wb") as log:
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
             "-screen", "0", f"{size[0]}x{size[1]}x24"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL,
            stdout=log, stderr=subprocess.STDOUT)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + WINDOW_TIMEOUT_S
    try:
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                stop(xvfb)
                raise Failure("Xvfb did not start:\n" + read_file(log_path))
            number += chunk
    finally:
        os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def stop(process):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def read_file(path):
    with open(path, errors="replace") as file:
        return file.read()


def program_environment(display):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"):
        env.pop(name, None)
    env["QUAVLIN_NO_MESSAGE_BOX"] = "1"
    if display is not None:
        env["DISPLAY"] = display
    return env


def give_focus_to_another_window(display):
    """Starts a small window that holds the keyboard focus; returns its process. With
    no window manager, keys then go to it alone until some window takes the focus."""
    env = {**os.environ, "DISPLAY": display}
    other = subprocess.Popen(["xmessage", "-title", "quavlin-e2e-other", "another window"],
                             env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^quavlin-e2e-other$"],
                               env=env, stdin=subprocess.DEVNULL, capture_output=True,
                               text=True, timeout=WINDOW_TIMEOUT_S)
        window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env,
                       stdin=subprocess.DEVNULL, check=True, timeout=WINDOW_TIMEOUT_S)
    except (subprocess.TimeoutExpired, subprocess.CalledProcessError, IndexError):
        stop(other)
        raise Failure("could not give the keyboard focus to another window")
    return other


def window_geometry(display, title):
    """(width, height, x, y) of the top-level window with that title, or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env={**os.environ, "DISPLAY": display},
                          stdin=subprocess.DEVNULL, capture_output=True, text=True).stdout
    for line in tree.splitlines():
        if f'"{title}"' in line:
            found = re.search(r"(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)", line)
            if found:
                return tuple(int(value) for value in found.groups())
    return None


class Screenshot:
    """The root window as ImageMagick's import grabs it, as 8-bit RGB rows."""

    def __init__(self, display, path):
        subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", path],
                       check=True, stdin=subprocess.DEVNULL)
        with open(path, "rb") as file:
            data = file.read()
        fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        check(fields, f"{path} is not an 8-bit binary PPM")
        self.width, self.height = (int(value) for value in fields.groups())
        self.pixels = data[fields.end():]
        check(len(self.pixels) == self.width * self.height * 3, f"{path} is cut short")

    def area(self, x, y, width, height):
        """The bytes of a rectangle, row after row."""
        return b"".join(self.pixels[((y + row) * self.width + x) * 3:
                                    ((y + row) * self.width + x + width) * 3]
                        for row in range(height))


def is_black(pixels):
    return pixels.count(0) == len(pixels)


def check_picture_placement(shot, screen, place):
    check((shot.width, shot.height) == screen, f"the screenshot is {shot.width}x{shot.height}")
    x, y, width, height = place
    # Bars: everything around the picture is black.
    for bar in ((0, 0, x, shot.height), (x + width, 0, shot.width - x - width, shot.height),
                (0, 0, shot.width, y), (0, y + height, shot.width, shot.height - y - height)):
        check(is_black(shot.area(*bar)), f"the bar at {bar} is not black")
    # The background picture reaches each edge of its place: no bar inside, no gap.
    for edge in ((x, y, width, 1), (x, y + height - 1, width, 1),
                 (x, y, 1, height), (x + width - 1, y, 1, height)):
        check(not is_black(shot.area(*edge)), f"the picture's edge at {edge} is black")


def check_animation(first, second, place):
    corner = (place[0], place[1], CORNER, CORNER)
    check(first.pixels != second.pixels, "two screenshots 0.3 s apart are the same: no new frames")
    check(first.area(*corner) == second.area(*corner),
          f"the background changed between frames at {corner}")


def tones_played(path):
    """[(samples, hz)] of each tone in the disk driver's output, the frequency counted
    from the sine's sign changes."""
    samples = array.array("h")
    if os.path.exists(path):
        with open(path, "rb") as file:
            data = file.read()
        samples.frombytes(data[:len(data) // 2 * 2])
    tones, start, last_sound = [], None, None
    for i, value in enumerate(samples):
        if value == 0:
            if start is not None and i - last_sound > TONE_GAP_SAMPLES:
                tones.append(samples[start:last_sound + 1])
                start = None
            continue
        if start is None:
            start = i
        last_sound = i
    result = []
    for tone in tones:
        signs = [value > 0 for value in tone if value != 0]
        changes = sum(1 for a, b in zip(signs, signs[1:]) if a != b)
        # n whole cycles from phase zero change sign 2n - 1 times.
        result.append((len(tone), round((changes + 1) / 2 / (len(tone) / SAMPLE_RATE))))
    return result


def check_first_tones(tones):
    check(len(tones) >= 2, f"tones heard: {tones}")
    # The vertical reversal comes first (frame 36), then the horizontal one (frame 41).
    for (length, hz), expected_hz in zip(tones, (200, 600)):
        check(abs(length - SAMPLE_RATE * TONE_MS // 1000) <= SAMPLE_RATE // 1000,
              f"a tone of {length} samples, not {TONE_MS} ms: {tones}")
        check(abs(hz - expected_hz) <= expected_hz // 20,
              f"a tone of about {hz} Hz where {expected_hz} Hz was due: {tones}")


def run_on_display(binary, folder, work, case):
    screen, place = SCREENS[case]
    errors = os.path.join(work, "stderr.txt")
    audio = os.path.join(work, "audio.raw")
    xvfb = program = other = None
    try:
        xvfb, display = start_xvfb(screen, os.path.join(work, "xvfb.log"))
        if case == "escape":
            other = give_focus_to_another_window(display)
        env = program_environment(display)
        env["SDL_AUDIODRIVER"] = "disk"
        env["SDL_DISKAUDIOFILE"] = audio
        with open(errors, "wb") as err:
            program = subprocess.Popen([binary], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=err)

        def check_running(when):
            check(program.poll() is None,
                  f"quavlin ended {when} with status {program.returncode}:\n{read_file(errors)}")

        deadline = time.monotonic() + WINDOW_TIMEOUT_S
        geometry = None
        while geometry is None and program.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
            geometry = window_geometry(display, "Quavlin")
        check_running("before its window appeared")
        check(geometry is not None, "no window titled Quavlin appeared")
        check(geometry == (*screen, 0, 0),
              f"the window is {geometry[0]}x{geometry[1]} at {geometry[2]},{geometry[3]}, "
              f"not the whole {screen[0]}x{screen[1]} screen")
        time.sleep(FRAMES_RUN_S)
        check_running("by itself")

        if case == "escape":
            # Bounded by tones, not time: a slow machine just takes longer to get there.
            deadline = time.monotonic() + TONES_TIMEOUT_S
            while len(tones_played(audio)) < 2 and time.monotonic() < deadline:
                check_running("by itself")
                time.sleep(0.2)
            check_first_tones(tones_played(audio))
        shot = Screenshot(display, os.path.join(work, "shot.ppm"))
        check_picture_placement(shot, screen, place)
        if case == "escape":
            time.sleep(0.3)
            check_animation(shot, Screenshot(display, os.path.join(work, "later.ppm")), place)
            subprocess.run(["xdotool", "key", "Escape"], env={**os.environ, "DISPLAY": display},
                           stdin=subprocess.DEVNULL, check=True)
        else:
            program.send_signal(signal.SIGTERM if case == "sigterm" else signal.SIGINT)
        try:
            status = program.wait(timeout=END_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            raise Failure(f"quavlin still runs {END_TIMEOUT_S} s after it was told to end")
        check(status == 0, f"exit status {status}, not 0:\n{read_file(errors)}")
        check("Run-time error" not in read_file(errors),
              f"an error was reported:\n{read_file(errors)}")
    finally:
        stop(program)
        stop(other)
        stop(xvfb)


def run_without_display(binary, folder):
    try:
        result = subprocess.run([binary], cwd=folder, env=program_environment(None),
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=NO_DISPLAY_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        raise Failure("quavlin still runs without a display: did it find one after all "
                      "(a console it could take)?")
    reports = [line for line in result.stderr.splitlines() if "Run-time error" in line]
    check(result.returncode == 1, f"exit status {result.returncode}, not 1:\n{result.stderr}")
    check(len(reports) == 1, f"{len(reports)} run-time error lines, not 1:\n{result.stderr}")


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in (*SCREENS, "no-display"):
        sys.exit(__doc__)
    binary, case = os.path.abspath(sys.argv[1]), sys.argv[2]
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if case != "no-display" and missing:
        print(f"skipped: {', '.join(missing)} not installed", file=sys.stderr)
        return SKIP

    # A test runner's SIGTERM must still stop Xvfb and the program.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with tempfile.TemporaryDirectory(prefix="quavlin-e2e-") as root:
        folder, work = os.path.join(root, "program"), os.path.join(root, "work")
        os.mkdir(folder)
        os.mkdir(work)
        shutil.copy2(binary, folder)
        name = os.path.basename(binary)
        try:
            if case == "no-display":
                run_without_display(os.path.join(folder, name), folder)
            else:
                run_on_display(os.path.join(folder, name), folder, work, case)
            left = sorted(entry for entry in os.listdir(folder) if entry != name)
            check(not left, f"left behind in the program's folder: {', '.join(left)}")
        except Failure as failure:
            print(f"FAILED ({case}): {failure}", file=sys.stderr)
            return 1
    print(f"passed ({case})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
