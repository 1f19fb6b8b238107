#!/usr/bin/env python3
"""The demo with no display, a sound device that fails, and what it says about them."""

import signal
import subprocess
import sys

import common


def no_display(case, tools):
    result = subprocess.run([case.binary], cwd=case.work, env=common.program_environment(None),
                            stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=common.RUN_TIMEOUT_S)
    return (result.returncode, common.message_of(result.stderr)), \
        (1, "Run-time error '-7': no display is available (no display to take: kmsdrm not available)", [])


no_display.needs_x = False


def no_audio(case, tools):
    # An audio driver whose device is not there: the tones are silent and take their time.
    # QUAVLIN_VERBOSE makes the demo say that it found no sound device.
    status, message, _ = common.run_demo_until_signal(
        case, signal.SIGTERM,
        {"SDL_AUDIODRIVER": "dsp", "AUDIODEV": "/nonexistent/dsp", "QUAVLIN_VERBOSE": "1"})
    return (status, message), (0, None, [])


CASES = [
    ("no display", "demo", no_display),
    ("no audio device", "demo", no_audio),
]

if __name__ == "__main__":
    sys.exit(common.main("Display and sound", CASES))
