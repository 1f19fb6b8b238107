#!/usr/bin/env python3
"""The real binaries in unfriendly surroundings: one table of cases.

    hostile_surroundings.py QUAVLIN QUAVLIN_RECORD SWAP_SHIM

Each case runs a fresh copy of a binary in a program folder of its own (the scratch
pictures land beside the executable) and prints one row: the exit status, the message
it gave, and what is left in the folder. The demo itself (quavlin) runs where a
display or a sound device is the point, each on its own Xvfb; the recorder
(quavlin-record, the same program on the headless host) runs the folder cases, which
need neither. SWAP_SHIM is the preloaded library that overwrites a scratch picture
between its save and its load. Exit status 0 when every case behaved, 1 otherwise.
"""

import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The e2e tests' helpers for a virtual X display of our own.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xdisplay import VirtualDisplay, read_file, stop  # noqa: E402

# Generous bounds for a loaded two-core machine; nothing here measures speed.
RUN_TIMEOUT_S = 120.0
WINDOW_TIMEOUT_S = 20.0
# Long enough for the first tones (frames 36 and 41) to come and go.
RUN_BEFORE_SIGNAL_S = 2.0
END_TIMEOUT_S = 5.0
RECORD_FRAMES = "3"

UNPRIVILEGED = "nobody"


def window_shown(display):
    return bool(display.windows("Quavlin"))


def program_environment(display):
    """Ours, without any display or sound setting of the caller's; an error goes to
    stderr only, never into a message box that waits for a click."""
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER")}
    env["QUAVLIN_NO_MESSAGE_BOX"] = "1"
    if display is not None:
        env["DISPLAY"] = display
    return env


class Case:
    def __init__(self, root, name, binary):
        self.name = name
        self.folder = os.path.join(root, name, "program")
        self.work = os.path.join(root, name, "work")
        os.makedirs(self.folder)
        os.makedirs(self.work)
        self.binary = os.path.join(self.folder, os.path.basename(binary))
        shutil.copy2(binary, self.binary)

    def left(self):
        """What stands in the program folder besides the binary: / marks a folder,
        @ a link."""
        names = []
        for entry in sorted(os.scandir(self.folder), key=lambda entry: entry.name):
            if entry.path == self.binary:
                continue
            mark = "@" if entry.is_symlink() else "/" if entry.is_dir() else ""
            names.append(entry.name + mark)
        return names


def message_of(stderr):
    """The last line the program said, without SDL's own notices."""
    lines = [line for line in stderr.splitlines()
             if line.strip() and not line.startswith("CRITICAL:")]
    return lines[-1] if lines else "(none)"


def record(case, extra_env=None, user=None):
    env = program_environment(None)
    env.update(extra_env or {})
    out = os.path.join(case.work, "out")
    command = [case.binary, "--frames", RECORD_FRAMES, "--out", out]
    if user is not None:
        os.makedirs(out)
        os.chmod(out, 0o777)
        command = ["runuser", "-u", user, "--"] + command
    result = subprocess.run(command, cwd=case.work, env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
    return result.returncode, message_of(result.stderr)


def run_demo_until_signal(case, signal_number, extra_env=None):
    """Runs quavlin on its own Xvfb until its window is up and it has run a while, then
    sends the signal; returns (status, message, display given back)."""
    errors_path = os.path.join(case.work, "stderr.txt")
    with VirtualDisplay((1024, 768), os.path.join(case.work, "xvfb.log")) as display:
        env = program_environment(display.name)
        env["SDL_AUDIODRIVER"] = "disk"
        env["SDL_DISKAUDIOFILE"] = os.path.join(case.work, "audio.raw")
        env.update(extra_env or {})
        with open(errors_path, "wb") as errors:
            program = subprocess.Popen([case.binary], cwd=case.work, env=env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=errors)
        try:
            deadline = time.monotonic() + WINDOW_TIMEOUT_S
            while (program.poll() is None and time.monotonic() < deadline
                   and not window_shown(display)):
                time.sleep(0.1)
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


def no_display(case, tools):
    result = subprocess.run([case.binary], cwd=case.work, env=program_environment(None),
                            stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=RUN_TIMEOUT_S)
    return (result.returncode, message_of(result.stderr)), \
        (1, "Run-time error '-7': no display is available", [])


def no_audio(case, tools):
    # An audio driver whose device is not there: the tones are silent and take their time.
    # QUAVLIN_VERBOSE makes the demo say that it found no sound device.
    status, message, _ = run_demo_until_signal(
        case, signal.SIGTERM,
        {"SDL_AUDIODRIVER": "dsp", "AUDIODEV": "/nonexistent/dsp", "QUAVLIN_VERBOSE": "1"})
    return (status, message), (0, None, [])


def signal_case(signal_number):
    def run(case, tools):
        status, message, given_back = run_demo_until_signal(case, signal_number)
        message += "; display given back" if given_back else " [display NOT given back]"
        return (status, message), (0, None, [])
    return run


def unwritable_folder(case, tools):
    if os.geteuid() != 0:
        os.chmod(case.folder, 0o555)
        outcome = record(case)
    else:
        # Root writes anywhere; an ordinary user meets the folder's permissions.
        try:
            pwd.getpwnam(UNPRIVILEGED)
        except KeyError:
            return None, f"no user {UNPRIVILEGED} to run as"
        if shutil.which("runuser") is None:
            return None, "runuser is not installed"
        for path in (case.folder, os.path.dirname(case.folder), case.work):
            os.chmod(path, 0o755)
        os.chmod(case.folder, 0o555)
        outcome = record(case, user=UNPRIVILEGED)
    os.chmod(case.folder, 0o755)
    return outcome, (1, "Run-time error '75': Path/File access error", [])


def directory_at_scratch_name(case, tools):
    os.mkdir(os.path.join(case.folder, "back.jpg"))
    return record(case), (1, "Run-time error '75': Path/File access error", ["back.jpg/"])


def file_at_scratch_name(case, tools):
    with open(os.path.join(case.folder, "3.jpg"), "w") as file:
        file.write("someone else's file\n")
    return record(case), (0, None, [])


def link_at_scratch_name(case, tools):
    target = os.path.join(case.work, "outside.txt")
    with open(target, "w") as file:
        file.write("must stay as it is\n")
    os.symlink(target, os.path.join(case.folder, "1.jpg"))
    status, message = record(case)
    if read_file(target) != "must stay as it is\n":
        message += " [the link's target was changed]"
    return (status, message), (0, None, [])


def garbage_between_save_and_load(case, tools):
    env = {"LD_PRELOAD": tools["shim"], "QUAVLIN_SWAP_NAME": "back.jpg"}
    # A sanitizer runtime must come first among the libraries; the shim needs nothing
    # of it, so the order check is switched off for this run only.
    env["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    return record(case, env), \
        (1, "Run-time error '-21': the picture file is truncated or corrupt", [])


def odd_folder_name(case, tools):
    return record(case), (0, None, [])


# (name, binary, run). A run returns ((status, message), (expected status, expected
# message or None for any, expected leftovers)), or (None, reason) to skip.
CASES = [
    ("no display", "demo", no_display),
    ("no audio device", "demo", no_audio),
    ("SIGINT mid-run", "demo", signal_case(signal.SIGINT)),
    ("SIGTERM mid-run", "demo", signal_case(signal.SIGTERM)),
    ("unwritable program folder", "record", unwritable_folder),
    ("directory at back.jpg", "record", directory_at_scratch_name),
    ("regular file at 3.jpg", "record", file_at_scratch_name),
    ("symbolic link at 1.jpg", "record", link_at_scratch_name),
    ("folder with spaces and ünïcødé ✓", "record", odd_folder_name),
    ("garbage swapped in before load", "record", garbage_between_save_and_load),
]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    tools = {"demo": os.path.abspath(sys.argv[1]), "record": os.path.abspath(sys.argv[2]),
             "shim": os.path.abspath(sys.argv[3])}
    has_x = all(shutil.which(tool) for tool in ("Xvfb", "xwininfo"))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    rows, failures = [], 0
    with tempfile.TemporaryDirectory(prefix="quavlin-hostile-") as root:
        os.chmod(root, 0o755)
        for name, binary, run in CASES:
            if binary == "demo" and name != "no display" and not has_x:
                rows.append((name, binary, "skipped", "Xvfb or xwininfo not installed", ""))
                continue
            case = Case(root, name, tools[binary])
            outcome, expected = run(case, tools)
            if outcome is None:
                rows.append((name, binary, "skipped", expected, ""))
                continue
            (status, message), (want_status, want_message, want_left) = outcome, expected
            left = case.left()
            ok = (status == want_status and left == want_left
                  and (want_message is None and "Run-time error" not in message
                       or message == want_message)
                  and "NOT given back" not in message and "was changed" not in message)
            failures += not ok
            rows.append((name, "quavlin" if binary == "demo" else "quavlin-record",
                         str(status), message, ", ".join(left) or "nothing")
                        + (() if ok else ("   <-- FAILED",)))
    print("| case | binary | exit | message | left in the program folder |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row[:5]) + " |" + "".join(row[5:]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
