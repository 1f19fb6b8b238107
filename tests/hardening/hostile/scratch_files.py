#!/usr/bin/env python3
"""The scratch pictures' lifetime: what the program folder holds after each run, however
the folder is named and whatever stands in it."""

import os
import pwd
import shutil
import sys

import common


def unwritable_folder(case, tools):
    if os.geteuid() != 0:
        os.chmod(case.folder, 0o555)
        outcome = common.record(case)
    else:
        # Root writes anywhere; an ordinary user meets the folder's permissions.
        try:
            pwd.getpwnam(common.UNPRIVILEGED)
        except KeyError:
            return None, f"no user {common.UNPRIVILEGED} to run as"
        if shutil.which("runuser") is None:
            return None, "runuser is not installed"
        for path in (case.folder, os.path.dirname(case.folder), case.work):
            os.chmod(path, 0o755)
        os.chmod(case.folder, 0o555)
        outcome = common.record(case, user=common.UNPRIVILEGED)
    os.chmod(case.folder, 0o755)
    return outcome, (1, "Run-time error '75': Path/File access error", [])


def directory_at_scratch_name(case, tools):
    os.mkdir(os.path.join(case.folder, "back.jpg"))
    return common.record(case), (1, "Run-time error '75': Path/File access error", ["back.jpg/"])


def file_at_scratch_name(case, tools):
    with open(os.path.join(case.folder, "3.jpg"), "w") as file:
        file.write("someone else's file\n")
    return common.record(case), (0, None, [])


def link_at_scratch_name(case, tools):
    target = os.path.join(case.work, "outside.txt")
    with open(target, "w") as file:
        file.write("must stay as it is\n")
    os.symlink(target, os.path.join(case.folder, "1.jpg"))
    status, message = common.record(case)
    if common.read_file(target) != "must stay as it is\n":
        message += common.problem("the link's target was changed")
    return (status, message), (0, None, [])


def garbage_between_save_and_load(case, tools):
    env = {"LD_PRELOAD": tools["shim"], "QUAVLIN_SWAP_NAME": "back.jpg"}
    # A sanitizer runtime must come first among the libraries; the shim needs nothing
    # of it, so the order check is switched off for this run only.
    env["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    return common.record(case, env), \
        (1, "Run-time error '-21': the picture file is truncated or corrupt", [])


def odd_folder_name(case, tools):
    return common.record(case), (0, None, [])


CASES = [
    ("unwritable program folder", "record", unwritable_folder),
    ("directory at back.jpg", "record", directory_at_scratch_name),
    ("regular file at 3.jpg", "record", file_at_scratch_name),
    ("symbolic link at 1.jpg", "record", link_at_scratch_name),
    ("folder with spaces and ünïcødé ✓", "record", odd_folder_name),
    ("garbage swapped in before load", "record", garbage_between_save_and_load),
]

if __name__ == "__main__":
    sys.exit(common.main("Scratch-file lifetime", CASES))
