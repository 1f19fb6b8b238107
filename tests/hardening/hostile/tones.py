#!/usr/bin/env python3
"""How long a tone holds the demo, timed in the real program. Run alone: the figures are
held to 2 ms, which a machine busy with other cases would stretch."""

import os
import statistics
import subprocess
import sys

import common
from harness import needs, sound_server

# The tone's length timed by a debugger at the call and at its return, each tone after
# the first of TONES_TIMED; the first, which comes while the program is still starting,
# is left out.
TONE_MS = 50
TONES_TIMED = 10
# The promise is 2 ms either side; the debugger's own stop at the return adds to each
# figure (about 1.5 ms on an idle machine), never takes from it.
TONE_EARLY_MS = 2.0
TONE_LATE_MS = 2.0 + 2.0

GDB_SCRIPT = """
import gdb, time
times = []
class Returned(gdb.FinishBreakpoint):
    def __init__(self):
        super().__init__(gdb.newest_frame(), internal=True)
        self.called = time.monotonic()
    def stop(self):
        times.append((time.monotonic() - self.called) * 1000)
        return len(times) >= {count}
    def out_of_scope(self):
        pass
class Called(gdb.Breakpoint):
    def stop(self):
        Returned()
        return False
gdb.execute("set pagination off")
gdb.execute("handle SIGALRM SIGPIPE nostop noprint pass")
Called("kernel::Kernel32::Beep", internal=True)
gdb.execute("run")
print("TONE_MS " + " ".join(f"{{t:.2f}}" for t in times))
gdb.execute("kill")
"""


def tone_length(case, tools):
    """Beep(hz, 50) returns 50 ms after it was called, timed by a debugger in the real
    program on SDL's disk audio."""
    return timed_tones(case, {})


def tone_length_on_sound_server(case, tools):
    """The same through a PulseAudio server of the case's own, where each tone opens the
    sound device again: the open must not lengthen the call."""
    needs.require(*sound_server.SoundServer.NEEDS)
    with sound_server.SoundServer(case.work) as server:
        return timed_tones(case, server.settings())


def timed_tones(case, sound_settings):
    needs.require("gdb")
    script = os.path.join(case.work, "time_tones.py")
    with open(script, "w") as file:
        file.write(GDB_SCRIPT.format(count=TONES_TIMED))
    with common.VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log")) as display:
        result = subprocess.run(["gdb", "-q", "-batch", "-x", script, case.binary],
                                cwd=case.work,
                                env=common.demo_environment(case, display, sound_settings),
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=common.RUN_TIMEOUT_S)
    figures = [line.split()[1:] for line in result.stdout.splitlines()
               if line.startswith("TONE_MS ")]
    if not figures or len(figures[0]) != TONES_TIMED:
        return common.Result(result.returncode,
                             "tones not timed" + common.problem(result.stdout[-300:]),
                             common.Expected(0))
    median = statistics.median(float(figure) for figure in figures[0][1:])
    message = f"median {median:.1f} ms of {TONES_TIMED - 1} tones"
    if not TONE_MS - TONE_EARLY_MS <= median <= TONE_MS + TONE_LATE_MS:
        message += common.problem(f"not {TONE_MS} ms")
    return common.Result(result.returncode, message, common.Expected(0))


Row = common.Row
ROWS = [
    Row("a tone's length (SDL disk audio)", "demo", tone_length),
    Row("a tone's length (a PulseAudio server)", "demo", tone_length_on_sound_server),
]

if __name__ == "__main__":
    sys.exit(common.main("Tones", ROWS))
