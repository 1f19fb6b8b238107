#!/usr/bin/env python3
"""The real demo's tones through a sound server, and what its silence costs there.

    sound_server_e2e.py QUAVLIN

Runs quavlin on a 1024 x 768 virtual X display (Xvfb) with its sound going to a
PulseAudio server of the test's own (a null sink, under a private runtime folder;
sound_server.py), watches for five seconds which streams the server plays, and ends the
demo with Escape. It checks that
  - the first two bounce tones, 200 Hz then 600 Hz, and every later one are heard
    whole from the sink, none cut short by the close of its stream;
  - between the tones the demo holds no stream open on the server, so neither an audio
    thread of the demo's nor the server spends anything on silence: each tone opens a
    stream, which is closed once the tone has played out;
  - the demo ends with status 0 and no error.
Exit status 0 is a pass, 1 a failure, 77 a skip (a tool missing, outside a checking
run: harness.needs).
"""

import os
import sys
import time

import demo_case
from harness import sound_server
from harness.checks import check
from harness.display import VirtualDisplay
from harness.tones import SAMPLE_RATE, TONE_GAP_SAMPLES, tones_played
from quavlin_e2e import FIRST_TONES_HZ, Program, end_with_escape

NEEDS = (*VirtualDisplay.NEEDS, *sound_server.SoundServer.NEEDS)
SCREEN = (1024, 768)
WATCHED_S = 5.0
WINDOW_TIMEOUT_S = 20.0
TONES_TIMEOUT_S = 30.0
# Each tone keeps a stream for its 50 ms, the device's buffer and the close, about a
# tenth of a second; the demo sounds about two tones a second. A stream held open
# through the silence is seen at every look.
MOST_OF_THE_TIME = 0.5
TONE_SAMPLES = SAMPLE_RATE * 50 // 1000
# A server starved for a few milliseconds inside a tone (a busy machine) leaves a short
# silence in it, which lengthens the tone by that much and lowers its measured pitch; a
# silence of TONE_GAP_SAMPLES or more splits it, and both halves are then cut short.
# What this case holds the demo to is that each tone reaches the server whole and in
# order; their exact pitch and length are held by the cases on SDL's disk driver.
CUT_SHORT = TONE_SAMPLES - SAMPLE_RATE // 1000
RUN_ON = TONE_SAMPLES + TONE_GAP_SAMPLES


def run(binary, work):
    with sound_server.SoundServer(work) as server, \
            VirtualDisplay(SCREEN, os.path.join(work, "xvfb.log")) as display:
        with Program(binary, os.path.dirname(binary), work, display,
                     settings=server.settings()) as program:
            program.wait_for(lambda: display.windows("Quavlin"), WINDOW_TIMEOUT_S,
                             "before its window appeared")
            looks = []
            end = time.monotonic() + WATCHED_S
            while time.monotonic() < end:
                program.check_running("by itself")
                looks.append(server.playing_streams())
            program.wait_for(lambda: len(tones_played(server.heard)) >= len(FIRST_TONES_HZ),
                             TONES_TIMEOUT_S, "by itself")
            status = end_with_escape(display, program)
            check(status == 0, f"exit status {status}, not 0:\n{program.stderr()}")
            check("Run-time error" not in program.stderr(),
                  f"an error was reported:\n{program.stderr()}")
        heard = tones_played(server.heard)
        nearest = [min(FIRST_TONES_HZ, key=lambda hz: abs(hz - tone.hz)) for tone in heard]
        check(tuple(nearest[:len(FIRST_TONES_HZ)]) == tuple(FIRST_TONES_HZ),
              f"the first tones heard are not {FIRST_TONES_HZ} Hz: {heard}")
        cut = [tone for tone in heard if not CUT_SHORT <= tone.length <= RUN_ON]
        check(not cut, f"tones cut short or run on: {cut} of {heard}")
    silent = looks.count(0) / len(looks)
    print(f"{len(looks)} looks at the server in {WATCHED_S:.0f} s: no stream of the demo's "
          f"at {silent:.0%}, one at {looks.count(1) / len(looks):.0%}")
    check(max(looks) >= 1, "the server never played a stream of the demo's")
    check(silent >= MOST_OF_THE_TIME,
          f"the demo held a stream open at {1 - silent:.0%} of the looks: it feeds the "
          f"server silence between the tones")


if __name__ == "__main__":
    sys.exit(demo_case.main(__doc__, 1, "sound-server", NEEDS, run))
