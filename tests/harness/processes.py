"""Processes and files the tests start and read."""

import subprocess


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
