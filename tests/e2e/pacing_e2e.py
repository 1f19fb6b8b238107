#!/usr/bin/env python3
"""Holds the real demo's frames to the pace of a vsync'd display.

    pacing_e2e.py QUAVLIN PRESENT_TIMELINE_LIBRARY

Runs quavlin on a 1280 x 720 virtual X display (Xvfb, which reports no refresh rate,
so the demo paces at 60 Hz) for a little over ten seconds with the present timeline
library preloaded, which notes the time of every present and every tone the sound
device is given, then ends it with Escape and checks the timeline:
  - no two presents are closer than 95 % of the refresh interval, a tone's frame and
    the frame after it included: the frame drawn with a tone stays on screen for a
    whole interval, as behind a vsync'd flip;
  - over ten seconds the frames come at the refresh rate within 1 %, apart from the
    intervals that hold a tone, which the tone's 50 ms lengthens, and those a busy
    machine made late.
It prints the figures either way. Exit status 0 is a pass, 1 a failure, 77 a skip
(a tool missing, outside a checking run: harness.needs).
"""

import os
import sys
import time

import demo_case
from harness.checks import check
from harness.display import VirtualDisplay
from harness.environment import preloaded
from quavlin_e2e import Program

SCREEN = (1280, 720)
REFRESH_HZ = 60
INTERVAL_S = 1.0 / REFRESH_HZ
# A loaded machine may wake the demo late now and then, which lengthens an interval but
# never shortens one below what the pacing allows.
SHORTEST_SHARE = 0.95
RATE_TOLERANCE = 0.01
# A frame that a busy machine draws late lengthens its interval as a tone does, and the
# pacing goes on from it: such intervals, half as long again as they should be, count
# among the delayed ones. A pacing at the wrong rate still shows in all the others.
LATE_SHARE = 1.5
# The first second holds the start (the bars' first present, the first frames while the
# sound device opens); the next ten are measured.
SETTLE_S = 1.0
MEASURED_S = 10.0
WINDOW_TIMEOUT_S = 20.0


def read_timeline(path):
    """The presents' and the tones' times in seconds, each list in order."""
    presents, tones = [], []
    with open(path) as file:
        for line in file:
            what, nanoseconds = line.split()
            (presents if what == "present" else tones).append(int(nanoseconds) / 1e9)
    return presents, tones


def intervals(presents, tones):
    """(length, whether a tone came within it) for each pair of consecutive presents."""
    result = []
    tone = 0
    for start, end in zip(presents, presents[1:]):
        while tone < len(tones) and tones[tone] < start:
            tone += 1
        result.append((end - start, tone < len(tones) and tones[tone] < end))
    return result


def figures(presents, tones):
    """The checked figures of the measured ten seconds, and a line that reports them."""
    start = presents[0] + SETTLE_S
    measured = [t for t in presents if start <= t <= start + MEASURED_S]
    spans = intervals(measured, tones)
    untoned = [length for length, toned in spans if not toned]
    plain = [length for length in untoned if length < LATE_SHARE * INTERVAL_S]
    after_tone = [spans[i + 1][0] for i in range(len(spans) - 1) if spans[i][1]]
    shortest = min(length for length, _ in spans)
    rate = len(plain) / sum(plain)
    line = (f"{len(measured)} presents in {MEASURED_S:.0f} s, {len(spans) - len(untoned)} "
            f"intervals with a tone, {len(untoned) - len(plain)} late without one; shortest "
            f"interval {shortest * 1e3:.2f} ms, shortest after a tone's frame "
            f"{min(after_tone) * 1e3:.2f} ms, rate without the tones {rate:.2f}/s")
    return shortest, rate, line


def run(binary, library, work):
    timeline = os.path.join(work, "timeline.txt")
    with VirtualDisplay(SCREEN, os.path.join(work, "xvfb.log")) as display:
        settings = {**preloaded(library), "QUAVLIN_PRESENT_TIMELINE": timeline}
        with Program(binary, os.path.dirname(binary), work, display,
                     settings=settings) as program:
            program.wait_for(lambda: display.windows("Quavlin"), WINDOW_TIMEOUT_S,
                             "before its window appeared")
            program.wait_for(lambda: os.path.exists(timeline), WINDOW_TIMEOUT_S,
                             "before its first present")
            time.sleep(SETTLE_S + MEASURED_S + 0.5)
            program.check_running("by itself")
            display.key("Escape")
            status = program.wait_for_exit()
            check(status == 0, f"exit status {status}, not 0:\n{program.stderr()}")
    presents, tones = read_timeline(timeline)
    check(tones, "no tone reached the sound device")
    shortest, rate, line = figures(presents, tones)
    print(line)
    check(shortest >= SHORTEST_SHARE * INTERVAL_S,
          f"two presents {shortest * 1e3:.2f} ms apart, closer than "
          f"{SHORTEST_SHARE * INTERVAL_S * 1e3:.2f} ms")
    check(abs(rate - REFRESH_HZ) <= RATE_TOLERANCE * REFRESH_HZ,
          f"{rate:.2f} frames a second, not {REFRESH_HZ} within {RATE_TOLERANCE:.0%}")


if __name__ == "__main__":
    sys.exit(demo_case.main(__doc__, 2, "pacing", VirtualDisplay.NEEDS, run))
