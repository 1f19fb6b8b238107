"""A virtual X display of the test's own (Xvfb) and what the tests do on it: find
windows, give the focus and press keys."""

import contextlib
import fcntl
import os
import re
import select
import subprocess
import time

from harness.checks import Failure
from harness.processes import read_file, stop

# Generous for a loaded two-core machine; nothing here measures speed.
START_TIMEOUT_S = 20.0
# Where X servers keep their display numbers' locks, whatever TMPDIR says.
X_LOCK_FOLDER = "/tmp"


def server_options(displayfd):
    """What every X server of the suite is started with. Without -noreset a server resets
    when its last client goes, and may refuse a client that connects meanwhile: a program
    started just after the harness's xwininfo, or after the program before it, then found
    no display (harness.display_test)."""
    return ["-displayfd", str(displayfd), "-nolisten", "tcp", "-noreset"]


@contextlib.contextmanager
def display_numbers_held():
    """The suite's X servers start and stop one at a time. A server that stops unlinks
    its socket after it has given up its number's lock: one starting meanwhile on that
    number binds a fresh socket, answers once, and is then cut off by the old server's
    cleanup. The lock is on the lock files' folder, so it leaves nothing behind."""
    folder = os.open(X_LOCK_FOLDER, os.O_RDONLY)
    try:
        fcntl.flock(folder, fcntl.LOCK_EX)
        yield
    finally:
        os.close(folder)


class VirtualDisplay:
    """Xvfb on the first free display number, stopped on every way out of `with`; its
    screen `depth` bits a pixel."""

    # The programs it runs, as harness.needs knows them.
    NEEDS = ("Xvfb", "xwininfo", "xdotool", "xmessage")

    # X servers outside the suite can still stop while one of ours starts, on the number
    # it takes: a server that does not answer is replaced by a fresh one, which takes
    # another number.
    ATTEMPTS = 5

    def __init__(self, size, log_path, depth=24):
        self.size = size
        self.log_path = log_path
        with display_numbers_held():
            for _ in range(self.ATTEMPTS):
                self.name = ":" + self._start(size, depth)
                self.env = {**os.environ, "DISPLAY": self.name}
                if self._answers():
                    return
                stop(self.xvfb)
        raise Failure(f"no Xvfb answered in {self.ATTEMPTS} starts:\n" + read_file(log_path))

    def _answers(self):
        try:
            return self.run("xwininfo", "-root").returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def _server(self, size, depth, displayfd):
        """The X server's command line, and the environment it runs in (None: ours)."""
        screen = f"{size[0]}x{size[1]}x{depth}"
        return (["Xvfb", *server_options(displayfd), "-screen", "0", screen], None)

    def _start(self, size, depth):
        """Starts the X server on a free display; its number."""
        read_end, write_end = os.pipe()
        command, env = self._server(size, depth, write_end)
        with open(self.log_path, "wb") as log:
            self.xvfb = subprocess.Popen(command, env=env, pass_fds=(write_end,),
                                         stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=subprocess.STDOUT)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + START_TIMEOUT_S
        try:
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [],
                                            max(0.0, deadline - time.monotonic()))
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    stop(self.xvfb)
                    raise Failure("Xvfb did not start:\n" + read_file(self.log_path))
                number += chunk
        finally:
            os.close(read_end)
        return number.decode().strip()

    def report(self):
        """Whether Xvfb still runs, and what it logged: for a failure that may lie with
        the display rather than the program."""
        status = self.xvfb.poll()
        state = "still runs" if status is None else f"ended with status {status}"
        return f"Xvfb on {self.name} {state}; its log:\n{read_file(self.log_path)}"

    def __enter__(self):
        return self

    def __exit__(self, *_):
        with display_numbers_held():
            stop(self.xvfb)

    def run(self, *command, timeout=START_TIMEOUT_S):
        return subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=timeout)

    def windows(self, title):
        """[(id, (width, height, x, y))] of the top-level windows with that title."""
        tree = self.run("xwininfo", "-root", "-tree").stdout
        found = []
        for line in tree.splitlines():
            window = re.match(r"\s*(0x[0-9a-f]+) " + re.escape(f'"{title}"'), line)
            size = re.search(r"(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)", line)
            if window and size:
                found.append((window.group(1), tuple(int(value) for value in size.groups())))
        return found

    def give_focus_to_another_window(self):
        """Starts a small window that holds the keyboard focus; returns its process. With
        no window manager, keys then go to it alone until some window takes the focus."""
        other = subprocess.Popen(["xmessage", "-title", "quavlin-e2e-other", "another window"],
                                 env=self.env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.focus(self.find_window("^quavlin-e2e-other$"))
        except (subprocess.TimeoutExpired, Failure):
            stop(other)
            raise Failure("could not give the keyboard focus to another window")
        return other

    def find_window(self, name_pattern):
        """The id of a window whose name matches, waiting for one to appear."""
        try:
            found = self.run("xdotool", "search", "--sync", "--name", name_pattern).stdout.split()
        except subprocess.TimeoutExpired:
            found = []
        if not found:
            raise Failure(f"no window named {name_pattern} appeared")
        return found[0]

    def try_focus(self, window):
        """Whether the window took the keyboard focus; one not mapped yet cannot."""
        try:
            return self.run("xdotool", "windowfocus", "--sync", window).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def focus(self, window):
        if not self.try_focus(window):
            raise Failure(f"could not give the keyboard focus to window {window}")

    def key(self, name):
        if self.run("xdotool", "key", name).returncode != 0:
            raise Failure(f"xdotool could not press {name}")
