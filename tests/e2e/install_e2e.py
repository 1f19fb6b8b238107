#!/usr/bin/env python3
"""Installs the build as a user would, and starts the demo the way a desktop's menu does.

    install_e2e.py CMAKE BUILD_FOLDER SOURCE_FOLDER

`cmake --install` into a fresh ~/.local-like prefix, and into one whose path has a space
(which the entry's Exec line must quote), installs the two binaries, the desktop entry
and the icon's two sizes, and nothing else. The entry passes desktop-file-validate,
its Exec names the installed binary by its full path, and the icons show the form's
own icon. Then the demo is started from the entry's Exec line, in a home folder of its
own, on a 1024 x 768 virtual X display: its window has the caption, the icon
(_NET_WM_ICON: the form's 32 x 32 image) and stays off the task bar
(_NET_WM_STATE_SKIP_TASKBAR); Escape ends it with status 0 and nothing is left
behind. Exit status 0 is a pass, 1 a failure, 77 a skip (a tool missing, outside a
checking run: harness.needs).
"""

import os
import re
import signal
import subprocess
import sys
import tempfile

from desktop_entry import exec_arguments, form_icon, read_entry
from harness import needs
from harness.checks import Failure, check
from harness.display import VirtualDisplay
from harness.images import Picture
from quavlin_e2e import WINDOW_TIMEOUT_S, Program, end_with_escape

# PIL reads the icons.
NEEDS = ("desktop-file-validate", "xprop", *VirtualDisplay.NEEDS, "PIL")
SCREEN = (1024, 768)
ENTRY = "share/applications/quavlin.desktop"
ICON = "share/icons/hicolor/{size}x{size}/apps/quavlin.png"
ICON_SIZES = (32, 16)
INSTALLED = sorted(["bin/quavlin", "bin/quavlin-record", ENTRY,
                    *(ICON.format(size=size) for size in ICON_SIZES)])


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(parent, name), folder)
                  for parent, _, names in os.walk(folder) for name in names)


def install(cmake, build, prefix):
    result = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True)
    check(result.returncode == 0, f"cmake --install failed:\n{result.stdout}{result.stderr}")
    installed = files_under(prefix)
    check(installed == INSTALLED, f"installed {installed}, not {INSTALLED}")
    return installed


def check_entry(prefix):
    """The installed entry is valid and starts the installed binary; its Exec line split."""
    entry = os.path.join(prefix, ENTRY)
    validate = subprocess.run(["desktop-file-validate", entry], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True)
    check(validate.returncode == 0 and not validate.stdout.strip(),
          f"desktop-file-validate {entry}:\n{validate.stdout}{validate.stderr}")
    keys = read_entry(entry)
    command = exec_arguments(keys.get("Exec", ""))
    binary = os.path.join(prefix, "bin", "quavlin")
    check(command == [binary], f"Exec={keys.get('Exec')} starts {command}, not {binary}")
    check(keys.get("Icon") == "quavlin", f"Icon={keys.get('Icon')}, not quavlin")
    return command


def check_icons(prefix, icon):
    for size in ICON_SIZES:
        picture = Picture.read(os.path.join(prefix, ICON.format(size=size)))
        check((picture.width, picture.height) == (size, size),
              f"the {size} x {size} icon is {picture.width} x {picture.height}")
        expected = b"".join(bytes(((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255))
                            for rgb in icon[size])
        check(picture.pixels == expected, f"the {size} x {size} icon is not the form's icon")


def window_properties(display, window):
    """xprop's lines for the caption and the state, and the icon's numbers."""
    said = display.run("xprop", "-id", window, "WM_NAME", "_NET_WM_NAME", "_NET_WM_STATE").stdout
    icon = display.run("xprop", "-id", window, "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON").stdout
    numbers = [int(value) for value in re.findall(r"\d+", icon.partition("=")[2])]
    return said, numbers


def check_window(display, program, icon):
    windows = program.wait_for(lambda: display.windows("Quavlin"), WINDOW_TIMEOUT_S,
                               "before its window appeared")
    check(windows, "no window titled Quavlin appeared")
    window = windows[0][0]

    def once_it_has_an_icon():
        said, numbers = window_properties(display, window)
        return (said, numbers) if numbers else None

    # The icon is set just after the window is made.
    found = program.wait_for(once_it_has_an_icon, WINDOW_TIMEOUT_S, "before it had an icon")
    check(found, "the window has no _NET_WM_ICON")
    said, numbers = found
    for line in ('WM_NAME(STRING) = "Quavlin"', '_NET_WM_NAME(UTF8_STRING) = "Quavlin"'):
        check(line in said, f"xprop does not say {line}:\n{said}")
    check("_NET_WM_STATE_SKIP_TASKBAR" in said, f"the window is on the task bar:\n{said}")
    # The first image of _NET_WM_ICON: width, height, then ARGB pixels.
    expected = [32, 32, *(0xFF000000 | rgb for rgb in icon[32])]
    check(numbers[:len(expected)] == expected,
          f"_NET_WM_ICON is not the form's opaque 32 x 32 image: {numbers[:8]} ...")
    print(said.strip())
    print(f"_NET_WM_ICON(CARDINAL) = {numbers[0]}, {numbers[1]}, {numbers[2]:#010x}, ... "
          f"({len(numbers) - 2} pixels)")


def run_from_entry(command, home, work, icon):
    with VirtualDisplay(SCREEN, os.path.join(work, "xvfb.log")) as display:
        # A menu starts the program in the user's home folder.
        with Program(command[0], home, work, display, arguments=command[1:]) as program:
            check_window(display, program, icon)
            status = end_with_escape(display, program)
            check(status == 0, f"exit status {status}, not 0:\n{program.stderr()}")
            check("Run-time error" not in program.stderr(),
                  f"an error was reported:\n{program.stderr()}")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cmake, build, source = sys.argv[1:]
    try:
        needs.require(*NEEDS)
    except needs.Unmet as unmet:
        return needs.cannot_run("install", unmet)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with tempfile.TemporaryDirectory(prefix="quavlin-install-") as root:
        prefix = os.path.join(root, ".local")
        home, work = os.path.join(root, "home"), os.path.join(root, "work")
        os.mkdir(home)
        os.mkdir(work)
        try:
            icon = form_icon(source)
            installed = install(cmake, build, prefix)
            command = check_entry(prefix)
            check_icons(prefix, icon)
            spaced = os.path.join(root, "my programs", ".local")
            install(cmake, build, spaced)
            check_entry(spaced)
            run_from_entry(command, home, work, icon)
            left = files_under(prefix)
            check(left == installed, f"the prefix holds {left} after the run")
            check(not os.listdir(home), f"left behind in the home folder: {os.listdir(home)}")
        except Failure as failure:
            print(f"FAILED (install): {failure}", file=sys.stderr)
            return 1
    print("installed: " + ", ".join(INSTALLED))
    print("passed (install)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
