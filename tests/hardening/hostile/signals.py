#!/usr/bin/env python3
"""Termination signals to the demo and the recorder, while they start and while they
run, and the hangs that must not swallow them: an X server that stopped answering, a
closed stderr. The first signal asks the program to finish as Escape does; one it
cannot heed (stuck in a library call) ends it 1.5 s later, and a second one at once,
with 128 + the signal, its scratch pictures removed either way."""

import os
import signal
import subprocess
import sys
import time

import common

# The program promises 2 s from a signal to its end; a loaded machine gets a second more
# to schedule the process at all.
SIGNAL_TO_END_S = 2.0 + 1.0
# "At once": a second signal ends it without the grace of the first.
AT_ONCE_S = 0.5
# Long enough for a starting demo to be inside its X connection.
STUCK_BEFORE_SIGNAL_S = 1.0


def timed(outcome, started, bound, expected):
    status, message = outcome
    took = time.monotonic() - started
    if took > bound:
        message += common.problem(f"ended {took:.1f} s after the signal")
    return common.Result(status, message, expected)


def demo_mid_run(signal_number):
    def run(case, tools):
        status, message, given_back = common.run_demo_until_signal(case, signal_number)
        if given_back:
            message += "; display given back"
        else:
            message += common.problem("display NOT given back")
        return common.Result(status, message, common.Expected(0))
    return run


def demo_in_start_up(signal_number):
    """The signal arrives while the face pictures wait in the folder: start-up goes on,
    and the demo finishes after its first frame."""
    def run(case, tools):
        with common.VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log")) as display:
            env = common.shim_environment(tools, "4.jpg", f"signal:{signal_number}")
            program = common.start_demo(case, display, env)
            status = common.ended(program, common.WINDOW_TIMEOUT_S)
        message = common.message_of(common.read_file(os.path.join(case.work, "stderr.txt")))
        return common.Result(status, message, common.Expected(0))
    return run


def recorder_in_start_up(signal_number, action):
    """signal: start-up goes on and the recording ends after its first frame; hang: the
    program is stuck right after the signal, and the grace runs out."""
    def run(case, tools):
        env = common.shim_environment(tools, "4.jpg", f"{action}:{signal_number}")
        started = time.monotonic()
        outcome = common.record(case, env, frames="600")
        return timed(outcome, started, SIGNAL_TO_END_S, common.Expected(128 + signal_number))
    return run


def recorder_ignores_in_start_up(signal_number):
    """A signal the program ignores (a closed pipe's) comes in start-up: it records
    on to its end."""
    def run(case, tools):
        env = common.shim_environment(tools, "4.jpg", f"signal:{signal_number}")
        return common.Result(*common.record(case, env), common.Expected(0))
    return run


def recorder_faults_in_start_up(signal_number):
    """A fault in start-up: the scratch pictures go, and the process dies of the signal,
    as it would have without us (in a sanitizer build, AddressSanitizer reports a SIGSEGV
    and exits with its own status). No core file: it would land in the work folder."""
    def run(case, tools):
        env = common.shim_environment(tools, "4.jpg", f"signal:{signal_number}")
        expected = -signal_number
        if common.sanitized(case.binary) and signal_number == signal.SIGSEGV:
            expected = common.sanitizer_exit_status()
        return common.Result(*common.record(case, env, prefix=common.under_limit("-c 0")),
                             common.Expected(expected))
    return run


def demo_with_stderr_unread(case, tools):
    """stderr a pipe whose reader has gone (`quavlin 2>&1 | true`): what the demo says
    there fails to be written, and it runs on until SIGTERM."""
    reader, writer = os.pipe()
    os.close(reader)
    with common.VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log")) as display:
        # QUAVLIN_VERBOSE: a line at start-up and one at the end, both into the pipe.
        program = subprocess.Popen([case.binary], cwd=case.work,
                                   env=common.demo_environment(case, display,
                                                               {"QUAVLIN_VERBOSE": "1"}),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=writer)
        os.close(writer)
        try:
            common.wait_for_window(program, display)
            if program.poll() is None:
                time.sleep(common.RUN_BEFORE_SIGNAL_S)
            if program.poll() is None:
                program.send_signal(signal.SIGTERM)
            status = common.ended(program, common.END_TIMEOUT_S)
        finally:
            common.stop(program)
    return common.Result(status, "(stderr unread)", common.Expected(0))


def demo_as_background_job(case, tools):
    """`quavlin &` in a shell script: the shell starts it with SIGINT and SIGQUIT
    ignored, so the terminal's Ctrl+C, meant for the script, leaves it running. SIGTERM
    ends it after."""
    pid_file = os.path.join(case.work, "pid")
    errors_path = os.path.join(case.work, "stderr.txt")
    with common.VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log")) as display:
        with open(errors_path, "wb") as errors:
            script = subprocess.Popen(["sh", "-c", '"$@" & echo $! > "$0"; wait $!', pid_file,
                                       case.binary], cwd=case.work,
                                      env=common.demo_environment(case, display),
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=errors)
        try:
            if not common.wait_for_window(script, display):
                return common.Result(script.poll(), "the window never came", common.Expected(0))
            demo = int(common.read_file(pid_file))
            for number in (signal.SIGINT, signal.SIGQUIT):
                os.kill(demo, number)
            time.sleep(SIGNAL_TO_END_S)
            problems = ""
            if script.poll() is not None:
                problems = common.problem("ended by SIGINT or SIGQUIT")
            else:
                os.kill(demo, signal.SIGTERM)
            status = common.ended(script, common.END_TIMEOUT_S)
        finally:
            common.stop(script)
    return common.Result(status, common.message_of(common.read_file(errors_path)) + problems,
                         common.Expected(0))


def processes_of(binary):
    """The processes that run `binary`, by id."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and os.readlink(f"/proc/{entry}/exe") == binary:
                found.append(int(entry))
        except OSError:
            pass
    return found


BOX_SCREEN = (1024, 768)


def error_boxes(display):
    """The program's windows but its full-screen one: its error box, once it is up."""
    return [window for window in display.windows("Quavlin") if window[1][:2] != BOX_SCREEN]


def demo_signalled_with_error_box(case, tools):
    """SIGTERM to the main process alone while its error box is up (`kill PID`, or a
    supervisor that signals only the pid it started): the box goes with the program, and
    no process of ours stays. SDL shows the box from a child of its own."""
    os.mkdir(os.path.join(case.folder, "back.jpg"))
    expected = common.Expected(
        143, save_error_line(case, "back.jpg", "Is a directory"), ("back.jpg/",))
    with common.VirtualDisplay(BOX_SCREEN, os.path.join(case.work, "xvfb.log")) as display:
        program = common.start_demo(case, display, {"QUAVLIN_NO_MESSAGE_BOX": "0"})
        try:
            deadline = time.monotonic() + common.WINDOW_TIMEOUT_S
            while program.poll() is None and time.monotonic() < deadline and \
                    not error_boxes(display):
                time.sleep(0.1)
            if not error_boxes(display):
                return common.Result(program.poll(), "the box never came", expected)
            program.send_signal(signal.SIGTERM)
            status = common.ended(program, common.END_TIMEOUT_S)
            # The kernel ends the box's process as ours ends; the server then drops its
            # window. Both take a moment.
            deadline = time.monotonic() + AT_ONCE_S
            while time.monotonic() < deadline and (processes_of(case.binary) or
                                                   display.windows("Quavlin")):
                time.sleep(0.05)
            problems = ""
            if display.windows("Quavlin"):
                problems += common.problem("the box is still on the screen")
            if left := processes_of(case.binary):
                problems += common.problem(f"processes of ours still running: {left}")
                for pid in left:
                    os.kill(pid, signal.SIGKILL)
        finally:
            common.stop(program)
    message = common.message_of(common.read_file(os.path.join(case.work, "stderr.txt")))
    return common.Result(status, message + problems, expected)


def save_error_line(case, name, why):
    return (f"Run-time error '75': Path/File access error (cannot write the scratch picture "
            f"{os.path.join(case.folder, name)}: {why})")


def demo_with_x_stopped(when, second_signal):
    """The X server stops answering (SIGSTOP) before the demo starts or while it runs;
    the demo gets SIGINT, and perhaps another."""
    def run(case, tools):
        with common.VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log")) as display:
            if when == "start":
                display.xvfb.send_signal(signal.SIGSTOP)
            program = common.start_demo(case, display)
            try:
                if when == "run" and not common.wait_for_window(program, display):
                    return common.Result(program.poll(), "the window never came",
                                         common.Expected(130))
                if when == "run":
                    display.xvfb.send_signal(signal.SIGSTOP)
                time.sleep(STUCK_BEFORE_SIGNAL_S)
                program.send_signal(signal.SIGINT)
                started = time.monotonic()
                bound = SIGNAL_TO_END_S
                if second_signal:
                    time.sleep(0.1)
                    program.send_signal(signal.SIGINT)
                    started, bound = time.monotonic(), AT_ONCE_S
                status = common.ended(program, common.END_TIMEOUT_S)
                took = time.monotonic() - started
            finally:
                display.xvfb.send_signal(signal.SIGCONT)
                common.stop(program)
        message = common.message_of(common.read_file(os.path.join(case.work, "stderr.txt")))
        if took > bound:
            message += common.problem(f"ended {took:.1f} s after the signal")
        return common.Result(status, message, common.Expected(130))
    return run


def demo_with_stderr_closed(case, tools):
    """Something to report with stderr closed: the report must go nowhere, not into
    whatever file took descriptor 2 (the X connection, once)."""
    os.mkdir(os.path.join(case.folder, "back.jpg"))
    with common.VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log")) as display:
        env = common.demo_environment(case, display)
        program = subprocess.Popen(["sh", "-c", 'exec "$@" 2>&-', "sh", case.binary],
                                   cwd=case.work, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL)
        status = common.ended(program, common.WINDOW_TIMEOUT_S)
    return common.Result(status, "(stderr closed)", common.Expected(1, left=("back.jpg/",)))


Row = common.Row
ROWS = [
    Row("SIGINT mid-run", "demo", demo_mid_run(signal.SIGINT)),
    Row("SIGTERM mid-run", "demo", demo_mid_run(signal.SIGTERM)),
    Row("SIGHUP mid-run", "demo", demo_mid_run(signal.SIGHUP)),
    Row("SIGQUIT mid-run", "demo", demo_mid_run(signal.SIGQUIT)),
    Row("SIGUSR1 mid-run", "demo", demo_mid_run(signal.SIGUSR1)),
    Row("SIGALRM mid-run", "demo", demo_mid_run(signal.SIGALRM)),
    Row("stderr a pipe nobody reads", "demo", demo_with_stderr_unread),
    Row("SIGINT and SIGQUIT to a script's background job", "demo", demo_as_background_job),
    Row("SIGHUP in start-up", "demo", demo_in_start_up(signal.SIGHUP)),
    Row("SIGQUIT in start-up", "demo", demo_in_start_up(signal.SIGQUIT)),
] + [
    Row(f"{signal.Signals(number).name} in the recorder's start-up", "record",
        recorder_in_start_up(number, "signal"))
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT)
] + [
    Row(f"{signal.Signals(number).name} in the recorder's start-up, then stuck", "record",
        recorder_in_start_up(number, "hang"))
    for number in (signal.SIGINT, signal.SIGTERM)
] + [
    Row("SIGPIPE in the recorder's start-up", "record",
        recorder_ignores_in_start_up(signal.SIGPIPE)),
] + [
    Row(f"{signal.Signals(number).name} in the recorder's start-up", "record",
        recorder_faults_in_start_up(number))
    for number in (signal.SIGSEGV, signal.SIGABRT)
] + [
    Row("SIGINT, X server stopped while starting", "demo", demo_with_x_stopped("start", False)),
    Row("SIGINT, X server stopped while running", "demo", demo_with_x_stopped("run", False)),
    Row("SIGINT twice, X server stopped", "demo", demo_with_x_stopped("start", True)),
    Row("an error to report, stderr closed", "demo", demo_with_stderr_closed),
    Row("SIGTERM to the main process while its error box is up", "demo",
        demo_signalled_with_error_box),
]

if __name__ == "__main__":
    sys.exit(common.main("Signals and hangs", ROWS))
