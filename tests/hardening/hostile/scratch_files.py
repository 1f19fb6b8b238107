#!/usr/bin/env python3
"""The scratch pictures' lifetime: what the program folder holds after each run, however
the folder is named and whatever stands in it."""

import math
import os
import shutil
import subprocess
import sys

import common
from harness import needs

PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "src",
                        "app", "pictures")
PICTURE_NAMES = ["back.jpg"] + [f"{k}.jpg" for k in range(1, 7)]
PAGE = 4096
FOLDER_ERROR = "Run-time error '75': Path/File access error"
WRITABLE_FOLDER_HINT = ("; the program's folder must be writable: install it under a prefix you "
                        "own, such as ~/.local")


def save_error(case, name, why, hint=""):
    """Error 75 as a failed scratch save words it: the picture and the system's reason,
    and what to do where the folder itself cannot be written."""
    return f"{FOLDER_ERROR} (cannot write the scratch picture " \
           f"{os.path.join(case.folder, name)}: {why}{hint})"


def unwritable_folder(case, tools):
    if os.geteuid() != 0:
        os.chmod(case.folder, 0o555)
        outcome = common.record(case)
    else:
        # Root writes anywhere; an ordinary user meets the folder's permissions.
        user = common.unprivileged_user()
        if user is None:
            return common.Skipped(common.NO_UNPRIVILEGED)
        for path in (case.folder, os.path.dirname(case.folder), case.work):
            os.chmod(path, 0o755)
        os.chmod(case.folder, 0o555)
        outcome = common.record(case, user=user)
    os.chmod(case.folder, 0o755)
    return common.Result(*outcome, common.Expected(
        1, save_error(case, "back.jpg", "Permission denied", WRITABLE_FOLDER_HINT)))


def directory_at_scratch_name(case, tools):
    os.mkdir(os.path.join(case.folder, "back.jpg"))
    return common.Result(*common.record(case), common.Expected(
        1, save_error(case, "back.jpg", "Is a directory"), ("back.jpg/",)))


def file_at_scratch_name(case, tools):
    with open(os.path.join(case.folder, "3.jpg"), "w") as file:
        file.write("someone else's file\n")
    return common.Result(*common.record(case), common.Expected(0))


def link_at_scratch_name(case, tools):
    target = os.path.join(case.work, "outside.txt")
    with open(target, "w") as file:
        file.write("must stay as it is\n")
    os.symlink(target, os.path.join(case.folder, "1.jpg"))
    status, message = common.record(case)
    if common.read_file(target) != "must stay as it is\n":
        message += common.problem("the link's target was changed")
    return common.Result(status, message, common.Expected(0))


def garbage_between_save_and_load(case, tools):
    env = common.shim_environment(tools, "back.jpg", "garbage")
    return common.Result(*common.record(case, env), common.Expected(
        1, "Run-time error '-21': the picture file is truncated or corrupt"))


def odd_folder_name(case, tools):
    return common.Result(*common.record(case), common.Expected(0))


def backslash_in_folder_name(case, tools):
    # Beside the program's folder "a\b" stands a folder "a" with a user's "b/1.jpg": the
    # very file a backslash turned into a separator would aim at.
    users = os.path.join(os.path.dirname(case.folder), "a", "b")
    os.makedirs(users)
    with open(os.path.join(users, "1.jpg"), "w") as file:
        file.write("mine\n")
    status, message = common.record(case)
    if common.entries(users) != ["1.jpg"] or common.read_file(os.path.join(users, "1.jpg")) != "mine\n":
        message += common.problem(f"a/b now holds {common.entries(users)}")
    return common.Result(status, message, common.Expected(0))


def directory_at_fourth_face(case, tools):
    os.mkdir(os.path.join(case.folder, "4.jpg"))
    return common.Result(*common.record(case), common.Expected(
        1, save_error(case, "4.jpg", "Is a directory"), ("4.jpg/",)))


def disk_full_after_three_faces(case, tools):
    """The program folder on a tmpfs with room for the binary and the first three face
    pictures, and less than the fourth: a tmpfs counts whole pages."""
    if os.geteuid() != 0:
        return common.Skipped("mounting a small tmpfs needs root")
    needs.require("mount")

    def pages(path):
        return math.ceil(os.path.getsize(path) / PAGE)
    faces = [os.path.join(PICTURES, f"face{k}.jpg") for k in range(1, 5)]
    size = (pages(case.binary) + sum(pages(face) for face in faces[:3]) + pages(faces[3]) - 1)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size * PAGE}", "tmpfs",
                              case.folder], capture_output=True, text=True)
    if mounted.returncode != 0:
        return common.Skipped("cannot mount a tmpfs here: " + mounted.stderr.strip())
    try:
        case.binary = os.path.join(case.folder, "quavlin-record")
        shutil.copy2(tools["record"], case.binary)
        outcome = common.record(case)
        left = case.left()
    finally:
        subprocess.run(["umount", case.folder], check=True)
    # The folder's contents are read before the tmpfs goes.
    status, message = outcome
    if left:
        message += common.problem(f"left on the full disk: {left}")
    return common.Result(status, message,
                         common.Expected(1, save_error(case, "4.jpg", "No space left on device")))


def memory_limit(case, tools):
    if common.sanitized(case.binary):
        return common.Skipped("AddressSanitizer cannot run under ulimit -v")
    # Out of memory while the face textures are made, when the first faces are loaded
    # and deleted and the later ones still wait in the folder.
    return common.Result(*common.record(case, prefix=common.under_limit("-v 36000")),
                         common.Expected(1, ("Run-time error '-23': not enough memory for the "
                                             "surface", "Run-time error '7': Out of memory")))


def file_size_limit(case, tools):
    # sh counts 512-byte blocks: 4 KiB, which the background and the first face picture
    # fit in and the second does not, so the first is there to be cleaned up.
    return common.Result(*common.record(case, prefix=common.under_limit("-f 8")),
                         common.Expected(1, save_error(case, "2.jpg", "File too large")))


def descriptor_limit(case, tools):
    if common.sanitized(case.binary):
        # Out of descriptors, the sanitizers' runtime cannot read memory to check it
        # (it does so through a pipe) and reports errors that are not there.
        return common.Skipped("the sanitizers' runtime needs descriptors that ulimit -n 8 "
                              "leaves none of")
    # Eight descriptors: the standard three, the folder lock and a picture or two. The
    # message names the process's own limit (EMFILE), the one the user set, not the
    # system's (ENFILE); which picture meets it depends on what the C library holds open.
    return common.Result(*common.record(case, prefix=common.under_limit("-n 8")),
                         common.Expected(1, tuple(save_error(case, name, "Too many open files")
                                                  for name in PICTURE_NAMES)))


def program_path_too_long(case, tools):
    """The binary in a folder whose path is over 4,095 characters: reached one folder at
    a time, the only way a path that long can be entered."""
    out = os.path.join(case.work, "out")
    back = os.open(".", os.O_RDONLY)
    try:
        os.chdir(case.work)
        for _ in range(21):
            os.mkdir("d" * 200)
            os.chdir("d" * 200)
        shutil.copy2(tools["record"], "quavlin-record")
        result = subprocess.run(["./quavlin-record", "--frames", "1", "--out", out],
                                env=common.program_environment(None), stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=common.RUN_TIMEOUT_S)
        left = sorted(os.listdir("."))
    finally:
        os.fchdir(back)
        os.close(back)
    message = common.message_of(result.stderr)
    if left != ["quavlin-record"]:
        message += common.problem(f"left beside the binary: {left}")
    return common.Result(result.returncode, message, common.Expected(
        1, FOLDER_ERROR + " (cannot find the program's folder: File name too long)"))


def no_proc(case, tools):
    if os.geteuid() != 0:
        return common.Skipped("a mount namespace without /proc needs root")
    needs.require("unshare")
    if common.sanitized(case.binary):
        return common.Skipped("AddressSanitizer cannot start without /proc")
    command = common.record_command(case)
    shell = 'umount -l /proc && exec "$@"'
    result = subprocess.run(["unshare", "-m", "sh", "-c", shell, "sh"] + command, cwd=case.work,
                            env=common.program_environment(None), stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=common.RUN_TIMEOUT_S)
    return common.Result(result.returncode, common.message_of(result.stderr), common.Expected(
        1, FOLDER_ERROR + " (cannot find the program's folder: No such file or directory)"))


Row = common.Row
ROWS = [
    Row("unwritable program folder", "record", unwritable_folder),
    Row("directory at back.jpg", "record", directory_at_scratch_name),
    Row("regular file at 3.jpg", "record", file_at_scratch_name),
    Row("symbolic link at 1.jpg", "record", link_at_scratch_name),
    Row("folder with spaces and ünïcødé ✓", "record", odd_folder_name),
    Row("garbage swapped in before load", "record", garbage_between_save_and_load),
    Row("backslash in the folder's name", "record", backslash_in_folder_name,
        folder_name="a\\b"),
    Row("directory at 4.jpg", "record", directory_at_fourth_face),
    Row("disk full after three pictures", "record", disk_full_after_three_faces),
    Row("ulimit -v 36000", "record", memory_limit),
    Row("ulimit -f 8 (4 KiB)", "record", file_size_limit),
    Row("ulimit -n 8", "record", descriptor_limit),
    Row("program path over 4,095 characters", "record", program_path_too_long),
    Row("no /proc", "record", no_proc),
]

if __name__ == "__main__":
    sys.exit(common.main("Scratch-file lifetime", ROWS))
