"""Processes and files the tests start and read."""

import os
import signal
import subprocess
import time

from harness.checks import Failure


def stop(process):
    """Ends the process if it still runs: SIGTERM, then SIGKILL after 5 s."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def read_file(path):
    with open(path, errors="replace") as file:
        return file.read()


class Session:
    """A program the test started in a session of its own, its stderr in a file, so that
    whatever it forks (a message box) goes with it: stopped on every way out of `with`.
    `name` names it in the reports; `display`, where given, adds the display's own report
    to a failure."""

    def __init__(self, name, command, folder, env, errors, end_timeout_s, display=None):
        self.name = name
        self.errors = errors
        self.end_timeout_s = end_timeout_s
        self.display = display
        self.started = time.monotonic()
        with open(errors, "wb") as err:
            self.process = subprocess.Popen(command, cwd=folder, env=env,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=err, start_new_session=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        stop(self.process)
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def stderr(self):
        return read_file(self.errors)

    def check_running(self, when):
        if self.process.poll() is None:
            return
        display = "" if self.display is None else "\n" + self.display.report()
        raise Failure(f"{self.name} ended {when} with status {self.process.returncode}:\n"
                      f"{self.stderr()}{display}")

    def wait_for(self, condition, timeout_s, when):
        """Polls condition() while the program runs; returns its last result."""
        deadline = time.monotonic() + timeout_s
        result = condition()
        while not result and time.monotonic() < deadline:
            self.check_running(when)
            time.sleep(0.1)
            result = condition()
        return result

    def wait_for_exit(self):
        try:
            return self.process.wait(timeout=self.end_timeout_s)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.name} still runs {self.end_timeout_s} s after it was told "
                          "to end")
