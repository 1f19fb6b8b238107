#!/usr/bin/env python3
"""Copies of the program started at once from one folder. They share the scratch
pictures' names, so they take turns between the first save and the last delete."""

import fcntl
import os
import shutil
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


def run_recorder_pairs(case, extra_env=None, user=None):
    """RECORDER_PAIRS times two recorders at once, as `user` where one is named; (pair,
    what went wrong) for each copy that did not end with status 0 or said anything."""
    env = {**common.program_environment(None), **(extra_env or {})}
    prefix = ["runuser", "-u", user, "--"] if user else []
    failed = []
    for pair in range(RECORDER_PAIRS):
        outs = [os.path.join(case.work, f"out{pair}-{k}") for k in range(2)]
        for out in outs:
            os.makedirs(out)
            os.chmod(out, 0o777)
        runs = [subprocess.Popen(prefix + common.record_command(case, out), cwd=case.work,
                                 env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, text=True)
                for out in outs]
        for run in runs:
            _, errors = run.communicate(timeout=common.RUN_TIMEOUT_S)
            if run.returncode != 0 or errors.strip():
                failed.append((pair + 1, f"{run.returncode} {common.message_of(errors)}"))
    return failed


def recorder_pairs(case, tools):
    return pairs_outcome(RECORDER_PAIRS, run_recorder_pairs(case))


def runtime_folder(case, user=None, name="runtime"):
    """An XDG_RUNTIME_DIR (or TMPDIR) of the case's own, private to the user, to see what
    a lock file leaves there."""
    folder = os.path.join(case.work, name)
    os.mkdir(folder, 0o700)
    if user:
        shutil.chown(folder, user)
    return folder


def left_in_runtime_folder(message, *folders):
    for folder in folders:
        if left := common.entries(folder):
            message += common.problem(f"left in {os.path.basename(folder)}: {left}")
    return message


def recorder_pairs_refused_locks(refusal):
    """A folder on which flock fails (the preloaded shim): the copies take turns on a
    lock file instead."""
    def run(case, tools):
        runtime = runtime_folder(case)
        failed = run_recorder_pairs(case, {**common.shim_environment(tools, flock=refusal),
                                           "XDG_RUNTIME_DIR": runtime})
        outcome = pairs_outcome(RECORDER_PAIRS, failed)
        return common.Result(outcome.status, left_in_runtime_folder(outcome.message, runtime),
                             outcome.expected)
    return run


def recorder_pairs_unreadable_folder(case, tools):
    """A folder that its users can write but not read (mode 0333): it cannot be opened to
    lock it. Root reads anything, so root runs the copies as an ordinary user."""
    user = None
    if os.geteuid() == 0:
        user = common.unprivileged_user()
        if user is None:
            return common.Skipped(common.NO_UNPRIVILEGED)
    runtime = runtime_folder(case, user)
    os.chmod(case.folder, 0o333)
    try:
        failed = run_recorder_pairs(case, {"XDG_RUNTIME_DIR": runtime}, user)
    finally:
        os.chmod(case.folder, 0o755)
    outcome = pairs_outcome(RECORDER_PAIRS, failed)
    return common.Result(outcome.status, left_in_runtime_folder(outcome.message, runtime),
                         outcome.expected)


def link_at_lock_file(case, tools):
    """A link planted at the lock file's name in XDG_RUNTIME_DIR is not followed: the
    copies take turns on one in the temporary folder, and the link's target stays."""
    runtime, temporary = runtime_folder(case), runtime_folder(case, name="tmp")
    target = os.path.join(case.work, "outside.txt")
    with open(target, "w") as file:
        file.write("must stay as it is\n")
    folder = os.stat(case.folder)
    os.symlink(target, os.path.join(
        runtime, f"quavlin-{os.geteuid()}-{folder.st_dev}-{folder.st_ino}.lock"))
    failed = run_recorder_pairs(case, {**common.shim_environment(tools, flock="ENOLCK"),
                                       "XDG_RUNTIME_DIR": runtime, "TMPDIR": temporary})
    outcome = pairs_outcome(RECORDER_PAIRS, failed)
    message = left_in_runtime_folder(outcome.message, temporary)
    if common.read_file(target) != "must stay as it is\n":
        message += common.problem("the link's target was changed")
    return common.Result(outcome.status, message, outcome.expected)


def no_lock_anywhere(case, tools):
    """flock fails on every file: the recorder goes on alone, after saying so once, and
    leaves no lock file behind."""
    places = {"XDG_RUNTIME_DIR": runtime_folder(case), "TMPDIR": runtime_folder(case, name="tmp")}
    status, message = common.record(case, {**common.shim_environment(tools, flock="ENOLCK:all"),
                                           **places})
    return common.Result(status, left_in_runtime_folder(message, *places.values()), common.Expected(
        0, f"quavlin-record: cannot lock {case.folder} (flock: No locks available) nor a lock "
           "file for it; copies of the program started together there may collide"))


NO_DISPLAY = "no display is available"
# A pair whose copies could not open their fresh virtual display is run again on
# another: that is the harness's display failing to serve (seen once, on two loaded
# cores, and twice in a row once on a machine busy with three suites), not the copies
# failing each other, which is what this case is about.
DISPLAY_ATTEMPTS = 4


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
    common.Row(f"two recorders at once, flock fails with ENOLCK, {RECORDER_PAIRS} times", "record",
               recorder_pairs_refused_locks("ENOLCK")),
    common.Row(f"two recorders at once, flock fails with EOPNOTSUPP, {RECORDER_PAIRS} times",
               "record", recorder_pairs_refused_locks("EOPNOTSUPP")),
    common.Row(f"two recorders at once in a folder of mode 0333, {RECORDER_PAIRS} times", "record",
               recorder_pairs_unreadable_folder),
    common.Row("a link at the lock file's name", "record", link_at_lock_file),
    common.Row("no lock to be had anywhere", "record", no_lock_anywhere),
    common.Row(f"two demos at once, {DEMO_PAIRS} times", "demo", demo_pairs),
    common.Row("the folder held by a stuck copy", "record", folder_held_by_another),
]

if __name__ == "__main__":
    sys.exit(common.main("Concurrency", ROWS))
