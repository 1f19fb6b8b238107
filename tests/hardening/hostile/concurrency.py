#!/usr/bin/env python3
"""Copies of the program started at once from one folder. They share the scratch
pictures' names, so they take turns between the first save and the last delete."""

import fcntl
import os
import signal
import subprocess
import sys
import time

import common

RECORDER_PAIRS = 10
DEMO_PAIRS = 2
# The folder lock's patience in the program, and room beyond it on a loaded machine.
PATIENCE_S = 5
HOLD_S = PATIENCE_S + 10


def pairs_outcome(pairs, failed):
    """failed: (pair, what went wrong) for each copy that did not end with status 0."""
    message = f"{pairs - len({pair for pair, _ in failed})} of {pairs} pairs both ran"
    if failed:
        message += common.problem("; ".join(f"pair {pair}: {what}" for pair, what in failed))
    return common.Result(0, message, common.Expected(0))


def recorder_pairs(case, tools):
    failed = []
    for pair in range(RECORDER_PAIRS):
        runs = [subprocess.Popen(common.record_command(case, os.path.join(case.work, f"out{k}")),
                                 cwd=case.work, env=common.program_environment(None),
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, text=True)
                for k in range(2)]
        for run in runs:
            _, errors = run.communicate(timeout=common.RUN_TIMEOUT_S)
            if run.returncode != 0:
                failed.append((pair + 1, f"{run.returncode} {common.message_of(errors)}"))
    return pairs_outcome(RECORDER_PAIRS, failed)


NO_DISPLAY = "no display is available"
# A pair whose copies could not open their fresh virtual display is run again on
# another: that is the harness's display failing to serve (seen once, on two loaded
# cores), not the copies failing each other, which is what this case is about.
DISPLAY_ATTEMPTS = 2


def demo_pair(case):
    """Two demos at once on a virtual display of their own; what went wrong with each
    that did not end with status 0."""
    failed = []
    with common.VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log")) as display:
        demos = [common.start_demo(case, display,
                                   {"SDL_DISKAUDIOFILE": os.path.join(case.work, f"audio{k}")},
                                   os.path.join(case.work, f"stderr{k}"))
                 for k in range(2)]
        try:
            deadline = time.monotonic() + common.WINDOW_TIMEOUT_S
            while (time.monotonic() < deadline and all(d.poll() is None for d in demos)
                   and len(display.windows("Quavlin")) < 2):
                time.sleep(0.1)
            time.sleep(common.RUN_BEFORE_SIGNAL_S)
            for k, demo in enumerate(demos):
                if demo.poll() is None:
                    demo.send_signal(signal.SIGTERM)
                status = demo.wait(timeout=common.END_TIMEOUT_S)
                if status != 0:
                    errors = common.read_file(os.path.join(case.work, f"stderr{k}"))
                    failed.append(f"{status} {common.message_of(errors)}")
        finally:
            for demo in demos:
                common.stop(demo)
    return failed


def demo_pairs(case, tools):
    failed = []
    for pair in range(DEMO_PAIRS):
        for _ in range(DISPLAY_ATTEMPTS):
            problems = demo_pair(case)
            if not problems or not all(NO_DISPLAY in problem for problem in problems):
                break
        failed += [(pair + 1, problem) for problem in problems]
    return pairs_outcome(DEMO_PAIRS, failed)


def folder_held_by_another(case, tools):
    """Another copy that keeps the folder locked, stuck: the recorder waits its patience
    and then says who is in its way."""
    holder = os.open(case.folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(holder, fcntl.LOCK_EX)
        started = time.monotonic()
        status, message = common.record(case)
        waited = time.monotonic() - started
    finally:
        os.close(holder)
    if not PATIENCE_S - 0.5 < waited < HOLD_S:
        message += common.problem(f"gave up after {waited:.1f} s")
    return common.Result(status, message, common.Expected(
        1, "Run-time error '70': Permission denied (another copy of the program has been "
        f"writing its scratch pictures in {case.folder} for over {PATIENCE_S} s)"))


ROWS = [
    common.Row(f"two recorders at once, {RECORDER_PAIRS} times", "record", recorder_pairs),
    common.Row(f"two demos at once, {DEMO_PAIRS} times", "demo", demo_pairs),
    common.Row("the folder held by a stuck copy", "record", folder_held_by_another),
]

if __name__ == "__main__":
    sys.exit(common.main("Concurrency", ROWS))
