#!/usr/bin/env python3
"""The recorder's own output under signals, full disks and limits, and its messages.

Whatever ends a recording, every file under a final name in the output folder is whole
(each PNG decodes, tones.wav holds what its header says), no temporary is left beside
them, and the one line the recorder says names the cause."""

import os
import re
import signal
import struct
import subprocess
import sys
import time
import zlib

import common
from harness import needs

# Far more than a case runs: a recording only a signal ends.
ENDLESS = "99999"
# Frames written before a signal comes: past the first tones (frames 36 and 41).
FRAMES_BEFORE_SIGNAL = 60
SAMPLES_PER_FRAME = 800  # 48 kHz, 60 refreshes a second
SAMPLES_PER_TONE = 2400  # the demo's tones last 50 ms
WAV_HEADER = 44
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
OUT_OF_MEMORY = "Run-time error '7': Out of memory"


# The output folder as the recorder is given it: relative to the case's work folder,
# where it runs, so that its messages read short in the table.
OUT = "out"


def out_folder(case):
    return os.path.join(case.work, OUT)


def run_recorder(case, *args, prefix=()):
    """The recorder with these arguments, run to its end in the case's work folder;
    (status, the last line it said, all of stderr)."""
    result = subprocess.run(list(prefix) + [case.binary, *args], cwd=case.work,
                            env=common.program_environment(None), stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=common.RUN_TIMEOUT_S)
    return result.returncode, common.message_of(result.stderr), result.stderr


def png_is_whole(path):
    """Every chunk complete with its CRC, the pixels inflating to exactly the rows the
    header promises, and IEND last."""
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(PNG_SIGNATURE):
        return False
    at, pixels, size = len(PNG_SIGNATURE), b"", None
    while at + 12 <= len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if len(body) != length or data[at + 8 + length:at + 12 + length] != \
                struct.pack(">I", zlib.crc32(kind + body)):
            return False
        if kind == b"IHDR":
            size = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            pixels += body
        elif kind == b"IEND":
            try:
                rows = zlib.decompress(pixels)
            except zlib.error:
                return False
            width, height = size or (0, 0)
            return at + 12 == len(data) and len(rows) == height * (1 + 3 * width)
        at += 12 + length
    return False


def wav_problem(path):
    """What is wrong with a WAV file's sizes; its data size, or None and the problem."""
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < WAV_HEADER or data[:4] != b"RIFF" or data[36:40] != b"data":
        return None, "tones.wav has no whole header"
    (riff,), (payload,) = struct.unpack("<I", data[4:8]), struct.unpack("<I", data[40:44])
    if riff != len(data) - 8 or payload != len(data) - WAV_HEADER:
        return None, f"tones.wav promises {payload} bytes and holds {len(data) - WAV_HEADER}"
    return payload, None


def tone_lines(path):
    """The tones the log lists, or None when it is not the log."""
    with open(path) as file:
        lines = file.read().splitlines()
    if not lines or lines[0] != "frame,hz,ms" or \
            not all(re.fullmatch(r"\d+,\d+,\d+", line) for line in lines[1:]):
        return None
    return lines[1:]


def output_problems(case):
    """Partial or stray files in the output folder: every PNG whole, the tone log and the
    sound track whole where they stand, nothing else."""
    out = out_folder(case)
    problems = []
    for name in common.entries(out):
        path = os.path.join(out, name)
        if re.fullmatch(r"frame-\d{5}\.png", name):
            if not png_is_whole(path):
                problems.append(f"{name} is not whole")
        elif name == "tones.csv":
            if tone_lines(path) is None:
                problems.append("tones.csv is not the tone log")
        elif name == "tones.wav":
            problems += [problem for problem in wav_problem(path)[1:] if problem]
        else:
            problems.append(f"{name} left in the output folder")
    return problems


def with_problems(message, problems):
    return message + "".join(common.problem(text) for text in problems)


def expect_line(message, pattern):
    """The message, with a problem unless it is the one line the pattern describes."""
    return message if re.fullmatch(pattern, message) else \
        message + common.problem(f"expected {pattern}")


def one_line(message, stderr):
    lines = stderr.splitlines()
    return message if len(lines) == 1 else message + common.problem(f"{len(lines)} lines said")


# Signals: the recording stops after the frame in hand and its output covers the frames
# recorded, however many that were.

def recording_problems(case, frames):
    """What the output of a recording of `frames` frames lacks or gets wrong."""
    out = out_folder(case)
    problems = output_problems(case)
    names = common.entries(out)
    pngs = [name for name in names if name.endswith(".png")]
    if pngs != [f"frame-{frame:05d}.png" for frame in range(1, frames + 1)]:
        problems.append(f"{len(pngs)} PNGs for {frames} frames")
    if "tones.csv" not in names or "tones.wav" not in names:
        return problems + ["tones.csv or tones.wav missing"]
    tones = tone_lines(os.path.join(out, "tones.csv")) or []
    if frames >= 41 and len(tones) < 2:
        problems.append(f"{len(tones)} tones logged in {frames} frames")
    payload, _ = wav_problem(os.path.join(out, "tones.wav"))
    expected = 2 * (frames * SAMPLES_PER_FRAME + len(tones) * SAMPLES_PER_TONE)
    if payload is not None and payload != expected:
        problems.append(f"tones.wav holds {payload} bytes of sound for {frames} frames, "
                        f"{len(tones)} tones: {expected} expected")
    return problems


def record_until_signal(case, signal_number, frames=ENDLESS, prefix=(),
                        end_timeout=common.END_TIMEOUT_S):
    """Starts a recording (an endless one unless told), sends the signal once some frames
    are written, and waits for the end; (status, stderr)."""
    out = out_folder(case)
    with open(os.path.join(case.work, "stderr.txt"), "w+") as errors:
        program = subprocess.Popen(list(prefix) + common.record_command(case, out, frames),
                                   cwd=case.work,
                                   env=common.program_environment(None),
                                   stdin=subprocess.DEVNULL, stderr=errors)
        try:
            deadline = time.monotonic() + common.RUN_TIMEOUT_S
            sign = os.path.join(out, f"frame-{FRAMES_BEFORE_SIGNAL:05d}.png")
            while (program.poll() is None and not os.path.exists(sign)
                   and time.monotonic() < deadline):
                time.sleep(0.01)
            if program.poll() is None:
                program.send_signal(signal_number)
                try:
                    program.wait(timeout=end_timeout)
                except subprocess.TimeoutExpired:
                    return "still running", ""
        finally:
            common.stop(program)
        errors.seek(0)
        return program.returncode, errors.read()


def stopped_recording(case, signal_number, status, stderr):
    """The Result of a recording that a signal stopped: it says how many frames it
    recorded, and its output is that recording's, whole."""
    name = signal.Signals(signal_number).name
    message = one_line(common.message_of(stderr), stderr)
    said = re.fullmatch(rf"quavlin-record: stopped by {name} after (\d+) of {ENDLESS} frames",
                        message)
    problems = recording_problems(case, int(said.group(1))) if said else \
        ["no count of the frames recorded"] + output_problems(case)
    return common.Result(status, with_problems(message, problems),
                         common.Expected(128 + signal_number))


def signal_case(signal_number):
    def run(case, tools):
        return stopped_recording(case, signal_number, *record_until_signal(case, signal_number))
    return run


def cpu_limit(case, tools):
    """A soft CPU-time limit: the kernel sends SIGXCPU when it is used up, and again at
    every second of CPU time after, while the recording finishes."""
    out = out_folder(case)
    result = subprocess.run(common.under_limit("-S -t 3") + common.record_command(case, out,
                                                                                 ENDLESS),
                            cwd=case.work, env=common.program_environment(None),
                            stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=common.RUN_TIMEOUT_S)
    return stopped_recording(case, signal.SIGXCPU, result.returncode, result.stderr)


# A recording long enough to be signalled at FRAMES_BEFORE_SIGNAL and to go on after.
IGNORED_SIGNAL_FRAMES = 150


def under_nohup(case, tools):
    """nohup starts it with SIGHUP ignored: a hang-up does not stop the recording."""
    needs.require("nohup")
    status, stderr = record_until_signal(case, signal.SIGHUP, str(IGNORED_SIGNAL_FRAMES),
                                         prefix=["nohup"], end_timeout=common.RUN_TIMEOUT_S)
    problems = recording_problems(case, IGNORED_SIGNAL_FRAMES)
    message = common.message_of(stderr) if stderr.strip() else "(none)"
    return common.Result(status, with_problems(message, problems), common.Expected(0))


# Full disks: a small file system of its own for the output folder.

class SmallDisk:
    """A tmpfs of `size` mounted on the case's output folder, while in a with block."""

    def __init__(self, case, size):
        self.path = out_folder(case)
        self.size = size
        self.mounted = False

    def __enter__(self):
        os.makedirs(self.path)
        if os.geteuid() == 0:
            needs.require("mount", "umount")
            result = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={self.size}", "tmpfs",
                                     self.path], capture_output=True)
            self.mounted = result.returncode == 0
        return self

    def __exit__(self, *_):
        if self.mounted:
            subprocess.run(["umount", self.path], check=True)


NOT_MOUNTED = "mounting a small tmpfs needs root with the right to mount"


def full_disk_at_frames(case, tools):
    # The frames take about 60 kB each: the disk fills within twenty of them.
    with SmallDisk(case, "1m") as disk:
        if not disk.mounted:
            return common.Skipped(NOT_MOUNTED)
        status, message, stderr = run_recorder(case, "--frames", "50", "--out", OUT)
        message = expect_line(one_line(message, stderr),
                              r"quavlin-record: cannot write out/frame-\d{5}\.png: "
                              r"No space left on device")
        return common.Result(status, with_problems(message, output_problems(case)),
                             common.Expected(1))


def full_disk_at_sound_track(case, tools):
    # Two frames fit; the sound track of 600 frames (about 1 MB) does not.
    with SmallDisk(case, "1100k") as disk:
        if not disk.mounted:
            return common.Skipped(NOT_MOUNTED)
        status, message, stderr = run_recorder(case, "--frames", "600", "--only", "1,2",
                                               "--out", OUT)
        message = expect_line(
            one_line(message, stderr),
            r"quavlin-record: cannot write out/tones\.wav: No space left on device")
        problems = output_problems(case)
        written = common.entries(disk.path)
        if written != ["frame-00001.png", "frame-00002.png", "tones.csv"]:
            problems.append("not the two frames and the log: " + ", ".join(written))
        return common.Result(status, with_problems(message, problems), common.Expected(1))


# Limits. `ulimit -f` counts 512-byte blocks in dash.

def file_size_limit_at_frames(case, tools):
    # 25 kB: under any frame. The writers work side by side, so whichever frame fails
    # first is the one named.
    status, message, stderr = run_recorder(case, "--frames", "5", "--out", OUT,
                                           prefix=common.under_limit("-f 50"))
    message = expect_line(one_line(message, stderr),
                          r"quavlin-record: cannot write out/frame-0000[1-5]\.png: File too large")
    return common.Result(status, with_problems(message, output_problems(case)),
                         common.Expected(1))


def file_size_limit_at_sound_track(case, tools):
    # 200 kB: over every frame, under the 320 kB sound track of 200 frames.
    status, message, stderr = run_recorder(case, "--frames", "200", "--out", OUT,
                                           prefix=common.under_limit("-f 400"))
    message = expect_line(one_line(message, stderr),
                          r"quavlin-record: cannot write out/tones\.wav: File too large")
    problems = output_problems(case)
    if "tones.wav" in common.entries(out_folder(case)):
        problems.append("a tones.wav over the limit")
    return common.Result(status, with_problems(message, problems), common.Expected(1))


SANITIZED = "a sanitizer build cannot run under ulimit -v"


def no_memory_for_a_writer(case, tools):
    if common.sanitized(case.binary):
        return common.Skipped(SANITIZED)
    # 12 MB: the recorder loads, but no writer thread gets its stack, however many the
    # machine's cores ask for.
    status, message, stderr = run_recorder(case, "--frames", "3", "--out", OUT,
                                           prefix=common.under_limit("-v 12000"))
    return common.Result(status, with_problems(one_line(message, stderr), output_problems(case)),
                         common.Expected(1, OUT_OF_MEMORY))


def no_process_for_a_writer(case, tools):
    # The limit counts every task of the user, this one included: not one thread more.
    # Root is not held to it, so root runs the case as an ordinary user.
    out = out_folder(case)
    command = common.under_limit("-u 1", shell="bash") + common.record_command(case, out)
    if os.geteuid() == 0:
        user = common.unprivileged_user()
        if user is None:
            return common.Skipped(common.NO_UNPRIVILEGED)
        os.makedirs(out)
        for folder in (case.folder, out):
            os.chmod(folder, 0o777)
        command = ["runuser", "-u", user, "--"] + command
    result = subprocess.run(command, cwd=case.work, env=common.program_environment(None),
                            stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=common.RUN_TIMEOUT_S)
    message = one_line(common.message_of(result.stderr), result.stderr)
    return common.Result(result.returncode, with_problems(message, output_problems(case)),
                         common.Expected(1, OUT_OF_MEMORY))


def long_recording_under_memory_limit(case, tools):
    if common.sanitized(case.binary):
        return common.Skipped(SANITIZED)
    # The sound track of 20000 frames is 32 MB. Made whole, and copied whole into the
    # file, it needed 64 MB beyond the 30 to 45 MB the recorder takes, so 64 MB leaves
    # no room for it but ample room for a track made a piece at a time.
    frames = 20000
    status, message, stderr = run_recorder(case, "--frames", str(frames), "--only", "1", "--out",
                                           OUT, prefix=common.under_limit("-v 64000"))
    problems = output_problems(case)
    out = out_folder(case)
    if common.entries(out) != ["frame-00001.png", "tones.csv", "tones.wav"]:
        problems.append("written: " + ", ".join(common.entries(out)))
    else:
        tones = tone_lines(os.path.join(out, "tones.csv")) or []
        payload, _ = wav_problem(os.path.join(out, "tones.wav"))
        if payload != 2 * (frames * SAMPLES_PER_FRAME + len(tones) * SAMPLES_PER_TONE):
            problems.append(f"tones.wav holds {payload} bytes of sound")
    return common.Result(status, with_problems(message, problems), common.Expected(0))


# Messages.

def value_forgotten(case, tools):
    status, message, stderr = run_recorder(case, "--frames", "3", "--out", "--timing")
    message = one_line(message, stderr)
    if os.path.exists(os.path.join(case.work, "--timing")):
        message += common.problem("a folder named --timing was made")
    return common.Result(status, message, common.Expected(
        2, "quavlin-record: --out needs a value before '--timing'; usage: quavlin-record "
           "--frames N --out DIR [--only LIST] [--timing]"))


def folder_at_sound_track(case, tools):
    os.makedirs(os.path.join(out_folder(case), "tones.wav"))
    status, message, stderr = run_recorder(case, "--frames", "3", "--out", OUT)
    message = expect_line(one_line(message, stderr),
                          r"quavlin-record: cannot write out/tones\.wav: Is a directory")
    problems = [problem for problem in output_problems(case)
                if problem != "tones.wav/ left in the output folder"]
    return common.Result(status, with_problems(message, problems), common.Expected(1))


Row = common.Row
ROWS = [
    Row("SIGINT while recording", "record", signal_case(signal.SIGINT)),
    Row("SIGTERM while recording", "record", signal_case(signal.SIGTERM)),
    Row("SIGHUP while recording", "record", signal_case(signal.SIGHUP)),
    Row("SIGALRM while recording", "record", signal_case(signal.SIGALRM)),
    Row("SIGUSR1 while recording", "record", signal_case(signal.SIGUSR1)),
    Row("SIGRTMIN while recording", "record", signal_case(signal.SIGRTMIN)),
    Row("ulimit -S -t 3: SIGXCPU while recording", "record", cpu_limit),
    Row("SIGHUP under nohup, while recording", "record", under_nohup),
    Row("disk full while writing frames", "record", full_disk_at_frames),
    Row("disk full at the sound track", "record", full_disk_at_sound_track),
    Row("ulimit -f under a frame", "record", file_size_limit_at_frames),
    Row("ulimit -f under the sound track", "record", file_size_limit_at_sound_track),
    Row("ulimit -v: no room for a writer thread", "record", no_memory_for_a_writer),
    Row("ulimit -u: no process for a writer thread", "record", no_process_for_a_writer),
    Row("20000 frames under ulimit -v 64000", "record", long_recording_under_memory_limit),
    Row("--out --timing (a value forgotten)", "record", value_forgotten),
    Row("a folder at tones.wav", "record", folder_at_sound_track),
]

if __name__ == "__main__":
    sys.exit(common.main("The recorder's output", ROWS))
