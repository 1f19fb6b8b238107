#!/usr/bin/env python3
"""Runs the real quavlin binary and checks what a user would see and be left with.

    quavlin_e2e.py QUAVLIN CASE

CASE is one of:
  escape      on a virtual X display: the window covers the screen, the screen shows
              the program's picture, the first two bounce tones (200 Hz, then 600 Hz)
              reach the sound device, and Escape ends it with status 0
  sigterm     on a virtual X display: SIGTERM ends it as Escape does
  sigint      the same for SIGINT (Ctrl+C in a terminal)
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
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768
# Generous bounds for a loaded two-core machine; nothing here measures speed.
WINDOW_TIMEOUT_S = 20.0
FRAMES_RUN_S = 1.5
END_TIMEOUT_S = 2.0
NO_DISPLAY_TIMEOUT_S = 20.0
TONES_TIMEOUT_S = 30.0
# What the host opens SDL's disk driver with: 48 kHz mono 16-bit, native byte order.
SAMPLE_RATE = 48000
TONE_MS = 50
# Silence this long (10 ms) separates two tones; a tone's own zero samples, at its
# sine's zero crossings, come one or two at a time.
TONE_GAP_SAMPLES = SAMPLE_RATE // 100
TOOLS = ("Xvfb", "xdotool", "import", "xwininfo")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def start_xvfb(log_path):
    """Starts Xvfb on the first free display number; returns (process, ":N")."""
    read_end, write_end = os.pipe()
    with open(log_path, "wb") as log:
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
             "-screen", "0", f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24"],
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
                raise Failure("Xvfb did not start:\n" + open(log_path).read())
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


def program_environment(display):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"):
        env.pop(name, None)
    env["QUAVLIN_NO_MESSAGE_BOX"] = "1"
    if display is not None:
        env["DISPLAY"] = display
    return env


def window_geometry(display, title):
    """(width, height, x, y) of the top-level window with that title, or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env={**os.environ, "DISPLAY": display},
                          capture_output=True, text=True).stdout
    for line in tree.splitlines():
        if f'"{title}"' in line:
            found = re.search(r"(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)", line)
            if found:
                return tuple(int(value) for value in found.groups())
    return None


def read_ppm(path):
    """(width, height, rows of (r, g, b)) of a binary PPM as ImageMagick writes it."""
    with open(path, "rb") as file:
        data = file.read()
    fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    check(fields, f"{path} is not a binary PPM")
    width, height, maximum = (int(value) for value in fields.groups())
    size = 2 if maximum > 255 else 1
    body = data[fields.end():]
    check(len(body) >= width * height * 3 * size, f"{path} is cut short")
    pixels = [int.from_bytes(body[i:i + size], "big") * 255 // maximum
              for i in range(0, width * height * 3 * size, size)]
    rows = [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def check_screen(shot_path):
    width, height, rows = read_ppm(shot_path)
    check((width, height) == (SCREEN_WIDTH, SCREEN_HEIGHT), f"screenshot is {width}x{height}")
    colours = {pixel for row in rows for pixel in row}
    check(colours != {(0, 0, 0)}, "the screen is all black")
    check(len(colours) > 1, f"the screen is one flat colour {colours.pop()}")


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


def leftovers(folder, binary_name):
    return sorted(name for name in os.listdir(folder) if name != binary_name)


def run_on_display(binary, folder, work, how_to_end):
    xvfb = program = None
    try:
        xvfb, display = start_xvfb(os.path.join(work, "xvfb.log"))
        env = program_environment(display)
        audio = os.path.join(work, "audio.raw")
        env["SDL_DISKAUDIOFILE"] = audio
        env["SDL_AUDIODRIVER"] = "disk"
        with open(os.path.join(work, "stderr.txt"), "wb") as err:
            program = subprocess.Popen([binary], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=err)

        deadline = time.monotonic() + WINDOW_TIMEOUT_S
        geometry = None
        while geometry is None and program.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
            geometry = window_geometry(display, "Quavlin")
        check(program.poll() is None,
              f"quavlin ended early with status {program.returncode}:\n{read(work, 'stderr.txt')}")
        check(geometry is not None, "no window titled Quavlin appeared")
        check(geometry == (SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0),
              f"the window is {geometry[0]}x{geometry[1]} at {geometry[2]},{geometry[3]}, "
              f"not the whole {SCREEN_WIDTH}x{SCREEN_HEIGHT} screen")
        time.sleep(FRAMES_RUN_S)
        check(program.poll() is None, f"quavlin ended by itself:\n{read(work, 'stderr.txt')}")

        if how_to_end == "escape":
            # Bounded by tones, not time: a slow machine just takes longer to get there.
            deadline = time.monotonic() + TONES_TIMEOUT_S
            while len(tones_played(audio)) < 2 and time.monotonic() < deadline:
                check(program.poll() is None, f"quavlin ended:\n{read(work, 'stderr.txt')}")
                time.sleep(0.2)
            check_first_tones(tones_played(audio))
            shot = os.path.join(work, "shot.ppm")
            subprocess.run(["import", "-display", display, "-window", "root", shot], check=True,
                           stdin=subprocess.DEVNULL)
            check_screen(shot)
            subprocess.run(["xdotool", "key", "Escape"], env={**os.environ, "DISPLAY": display},
                           check=True)
        else:
            program.send_signal(how_to_end)
        try:
            status = program.wait(timeout=END_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            raise Failure(f"quavlin still runs {END_TIMEOUT_S} s after it was told to end")
        errors = read(work, "stderr.txt")
        check(status == 0, f"exit status {status}, not 0:\n{errors}")
        check("Run-time error" not in errors, f"an error was reported:\n{errors}")
    finally:
        stop(program)
        stop(xvfb)


def run_without_display(binary, folder, work):
    env = program_environment(None)
    try:
        result = subprocess.run([binary], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=NO_DISPLAY_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        raise Failure("quavlin still runs without a display: did it find one after all "
                      "(a console it could take)?")
    reports = [line for line in result.stderr.splitlines() if "Run-time error" in line]
    check(result.returncode == 1, f"exit status {result.returncode}, not 1:\n{result.stderr}")
    check(len(reports) == 1, f"{len(reports)} run-time error lines, not 1:\n{result.stderr}")


def read(folder, name):
    with open(os.path.join(folder, name), errors="replace") as file:
        return file.read()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    binary, case = os.path.abspath(sys.argv[1]), sys.argv[2]
    endings = {"escape": "escape", "sigterm": signal.SIGTERM, "sigint": signal.SIGINT}
    if case != "no-display" and case not in endings:
        sys.exit(f"unknown case {case!r}\n{__doc__}")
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
                run_without_display(os.path.join(folder, name), folder, work)
            else:
                run_on_display(os.path.join(folder, name), folder, work, endings[case])
            left = leftovers(folder, name)
            check(not left, f"left behind in the program's folder: {', '.join(left)}")
        except Failure as failure:
            print(f"FAILED ({case}): {failure}", file=sys.stderr)
            return 1
    print(f"passed ({case})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
