"""The real binaries in unfriendly surroundings: what every table of cases shares.

Each group of cases is a script of its own beside this one,

    GROUP.py QUAVLIN QUAVLIN_RECORD SCRATCH_SHIM

and prints one table. Each case runs a fresh copy of a binary in a program folder of
its own (the scratch pictures land beside the executable) and gives one row: the exit
status, the message the binary gave, and what is left in the folder. The demo itself
(quavlin) runs where a display or a sound device is the point, each on its own Xvfb;
the recorder (quavlin-record, the same program on the headless host) runs the cases
that need neither. SCRATCH_SHIM is the preloaded library that acts between a scratch
picture's save and its load (shim_environment). A script exits 0 when every case
behaved. A case that lacks a tool fails in a checking run and is skipped elsewhere
(harness.needs); one that cannot run here whatever is installed is skipped, its reason
in the table and in scripts/test's list of skips.
"""

import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from typing import Callable

from harness import needs
from harness.display import VirtualDisplay
from harness.environment import preloaded, program_environment
from harness.processes import read_file, stop

# Generous bounds for a loaded two-core machine; nothing here measures speed.
RUN_TIMEOUT_S = 120.0
WINDOW_TIMEOUT_S = 20.0
# Long enough for the first tones (frames 36 and 41) to come and go.
RUN_BEFORE_SIGNAL_S = 2.0
END_TIMEOUT_S = 5.0
RECORD_FRAMES = "3"

UNPRIVILEGED = "nobody"
NO_UNPRIVILEGED = f"no user {UNPRIVILEGED} to run as"

# A case's message carries "[problem: ...]" for anything wrong beyond status, message
# and leftovers; such a row fails.
PROBLEM = "[problem: "


def unprivileged_user():
    """The ordinary user that root runs a case as where a permission or a limit that
    root passes is the point (through runuser); None where there is no such user."""
    try:
        pwd.getpwnam(UNPRIVILEGED)
    except KeyError:
        return None
    needs.require("runuser")
    return UNPRIVILEGED


def problem(text):
    return f" {PROBLEM}{text}]"


def shim_environment(tools, name=None, action=None, flock=None):
    """The environment that preloads the scratch shim: `action` ("garbage", "signal:N",
    "hang:N") happens just before the program opens scratch picture `name` to load it;
    `flock` ("ENOLCK", "EOPNOTSUPP", "ENOLCK:all") makes flock fail as a file system that
    takes no locks does."""
    settings = {"QUAVLIN_SHIM_NAME": name, "QUAVLIN_SHIM_ACTION": action,
                "QUAVLIN_SHIM_FLOCK": flock}
    return {**preloaded(tools["shim"]),
            **{key: value for key, value in settings.items() if value is not None}}


def window_shown(display):
    return bool(display.windows("Quavlin"))


class Case:
    def __init__(self, root, name, binary, folder_name="program"):
        self.name = name
        self.folder = os.path.join(root, name, folder_name)
        self.work = os.path.join(root, name, "work")
        os.makedirs(self.folder)
        os.makedirs(self.work)
        self.binary = os.path.join(self.folder, os.path.basename(binary))
        shutil.copy2(binary, self.binary)

    def left(self):
        """What stands in the program folder besides the binary: / marks a folder,
        @ a link."""
        return entries(self.folder, skip=self.binary)


def entries(folder, skip=None):
    names = []
    for entry in sorted(os.scandir(folder), key=lambda entry: entry.name):
        if entry.path == skip:
            continue
        mark = "@" if entry.is_symlink() else "/" if entry.is_dir() else ""
        names.append(entry.name + mark)
    return names


def message_of(stderr):
    """The last line the program said, without SDL's own notices."""
    lines = [line for line in stderr.splitlines()
             if line.strip() and not line.startswith("CRITICAL:")]
    return lines[-1] if lines else "(none)"


def record_command(case, out=None, frames=RECORD_FRAMES):
    return [case.binary, "--frames", frames, "--out", out or os.path.join(case.work, "out")]


def record(case, extra_env=None, user=None, prefix=(), frames=RECORD_FRAMES):
    """Runs the recorder to its end; (status, message)."""
    env = program_environment(None)
    env.update(extra_env or {})
    out = os.path.join(case.work, "out")
    command = list(prefix) + record_command(case, out, frames)
    if user is not None:
        os.makedirs(out)
        os.chmod(out, 0o777)
        command = ["runuser", "-u", user, "--"] + command
    result = subprocess.run(command, cwd=case.work, env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
    return result.returncode, message_of(result.stderr)


def under_limit(limit, shell="sh"):
    """A command prefix that runs the rest under a shell ulimit ("-v 36000"); `shell`
    "bash" for a limit that only bash names (dash has no -u). Its units are the
    shell's: sh counts -f in 512-byte blocks, bash in 1024-byte ones."""
    return [shell, "-c", f'ulimit {limit} && exec "$@"', "ulimit"]


def demo_environment(case, display, extra_env=None):
    env = program_environment(display.name)
    env["SDL_AUDIODRIVER"] = "disk"
    env["SDL_DISKAUDIOFILE"] = os.path.join(case.work, "audio.raw")
    env.update(extra_env or {})
    return env


def start_demo(case, display, extra_env=None, stderr_path=None):
    errors_path = stderr_path or os.path.join(case.work, "stderr.txt")
    with open(errors_path, "wb") as errors:
        return subprocess.Popen([case.binary], cwd=case.work,
                                env=demo_environment(case, display, extra_env),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=errors)


def wait_for_window(program, display):
    deadline = time.monotonic() + WINDOW_TIMEOUT_S
    while (program.poll() is None and time.monotonic() < deadline
           and not window_shown(display)):
        time.sleep(0.1)
    return program.poll() is None and window_shown(display)


def ended(program, timeout):
    """The program's exit status once it ends within `timeout`; "still running" if not,
    and then it is stopped."""
    try:
        return program.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return "still running"
    finally:
        stop(program)


def run_demo_until_signal(case, signal_number, extra_env=None):
    """Runs quavlin on its own Xvfb until its window is up and it has run a while, then
    sends the signal; returns (status, message, display given back)."""
    errors_path = os.path.join(case.work, "stderr.txt")
    with VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log")) as display:
        program = start_demo(case, display, extra_env, errors_path)
        try:
            wait_for_window(program, display)
            if program.poll() is None:
                time.sleep(RUN_BEFORE_SIGNAL_S)
            if program.poll() is not None:
                return program.returncode, message_of(read_file(errors_path)), False
            program.send_signal(signal_number)
            try:
                status = program.wait(timeout=END_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                return "still running", message_of(read_file(errors_path)), False
            # The server outlives the program and has no window of it left.
            given_back = display.xvfb.poll() is None and not window_shown(display)
            return status, message_of(read_file(errors_path)), given_back
        finally:
            stop(program)


def sanitized(binary):
    """Whether AddressSanitizer is built in: it reserves terabytes of address space at
    start, so no ulimit -v can let it run."""
    with open(binary, "rb") as file:
        return b"__asan_init" in file.read()


def sanitizer_exit_status():
    """The status a sanitizer build exits with once AddressSanitizer has reported."""
    settings = dict(option.split("=", 1)
                    for option in os.environ.get("ASAN_OPTIONS", "").split(":") if "=" in option)
    return int(settings.get("exitcode", 1))


@dataclass(frozen=True)
class Expected:
    """What a case must end with: its exit status, its message (one string, a tuple of
    acceptable ones, or None for any message that is not a run-time error), and what is
    left in the program folder (Case.left)."""
    status: object
    message: object = None
    left: tuple = ()

    def met_by(self, status, message, left):
        if status != self.status or left != list(self.left) or PROBLEM in message:
            return False
        if self.message is None:
            return "Run-time error" not in message
        if isinstance(self.message, tuple):
            return message in self.message
        return message == self.message


@dataclass(frozen=True)
class Result:
    """What a case ran into: the exit status (or words such as "still running") and the
    message, beside what it should have been."""
    status: object
    message: str
    expected: Expected


@dataclass(frozen=True)
class Skipped:
    """A case that cannot run here for a reason that no install helps; for a tool it
    lacks, a run raises needs.Unmet (needs.require) instead."""
    reason: str


@dataclass(frozen=True)
class Row:
    """One case of a table: `run(case, tools)` gives a Result, or Skipped. A demo row
    needs the virtual display's programs unless it does not need_x; its program folder
    is named folder_name."""
    name: str
    binary: str  # "demo" or "record"
    run: Callable
    needs_x: bool = True
    folder_name: str = "program"


def main(title, rows):
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tools = {"demo": os.path.abspath(sys.argv[1]), "record": os.path.abspath(sys.argv[2]),
             "shim": os.path.abspath(sys.argv[3])}
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    lines, failures = [], 0
    with tempfile.TemporaryDirectory(prefix="quavlin-hostile-") as root:
        os.chmod(root, 0o755)
        for row in rows:
            binary_name = "quavlin" if row.binary == "demo" else "quavlin-record"
            try:
                if row.binary == "demo" and row.needs_x:
                    needs.require(*VirtualDisplay.NEEDS)
                case = Case(root, row.name, tools[row.binary], row.folder_name)
                result = row.run(case, tools)
            except needs.Unmet as unmet:
                if needs.checking_run():
                    failures += 1
                    lines.append((row.name, binary_name, "cannot run", str(unmet), "",
                                  "   <-- FAILED"))
                    continue
                result = Skipped(str(unmet))
            if isinstance(result, Skipped):
                needs.record_skip(f"{title}: {row.name}", result.reason)
                lines.append((row.name, binary_name, "skipped", result.reason, ""))
                continue
            left = case.left()
            ok = result.expected.met_by(result.status, result.message, left)
            failures += not ok
            lines.append((row.name, binary_name, str(result.status), result.message,
                          ", ".join(left) or "nothing") + (() if ok else ("   <-- FAILED",)))
    print(f"{title}\n")
    print("| case | binary | exit | message | left in the program folder |")
    print("|---|---|---|---|---|")
    for line in lines:
        print("| " + " | ".join(line[:5]) + " |" + "".join(line[5:]))
    return 1 if failures else 0
