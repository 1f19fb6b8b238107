"""The demo's command line as its user meets it: what each option prints and the
status it ends with, the same for every build of the demo."""

import os
import subprocess

from harness.checks import Failure, check

USAGE = "usage: quavlin [--windowed] [--display N] [--help] [--version]"


def command_line_cases():
    """(arguments, status, stdout, whether that is all of it or only its start, stderr)."""
    version = os.environ["QUAVLIN_EXPECTED_VERSION"]
    return [
        (["--help"], 0, USAGE + "\n", False, ""),
        (["--version"], 0, f"quavlin {version}\n", True, ""),
        (["--bogus"], 2, "", True, f"quavlin: unknown option '--bogus'; {USAGE}\n"),
        (["--display", "x"], 2, "", True,
         f"quavlin: --display needs a display number (0, 1, ...), not 'x'; {USAGE}\n"),
    ]


def check_command_lines(name, command, timeout, **run):
    """Runs `command` (a list, the program last) with each case's arguments, `run` being
    subprocess.run's other arguments, and checks what it prints and its status."""
    for arguments, status, stdout, whole, stderr in command_line_cases():
        shown = " ".join([name, *arguments])
        try:
            result = subprocess.run([*command, *arguments], stdin=subprocess.DEVNULL,
                                    capture_output=True, text=True, timeout=timeout, **run)
        except subprocess.TimeoutExpired:
            raise Failure(f"{shown} still runs")
        printed = result.stdout == stdout if whole else result.stdout.startswith(stdout)
        check(result.returncode == status and printed and result.stderr == stderr,
              f"{shown}: status {result.returncode}, stdout:\n{result.stdout}\n"
              f"stderr:\n{result.stderr}")
