"""The environment the tests run the demo and the recorder in."""

import os

# The caller's display and sound settings, and the program's own, which a case sets
# itself where it means to.
CLEARED = ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
           "QUAVLIN_NO_MESSAGE_BOX", "QUAVLIN_PRESENT", "QUAVLIN_VERBOSE")


def program_environment(display=None, message_box=False):
    """Ours without any display or sound setting of the caller's, on the X display named
    (":5"), or on none; an error goes to stderr only unless `message_box`, for a box
    would wait for a click that no one gives."""
    env = {name: value for name, value in os.environ.items() if name not in CLEARED}
    if not message_box:
        env["QUAVLIN_NO_MESSAGE_BOX"] = "1"
    if display is not None:
        env["DISPLAY"] = display
    return env


def preloaded(library):
    """The settings that preload `library` into the program. A sanitizer's runtime must
    come first among the libraries; ours need nothing of it, so its order check is off
    for that run."""
    return {"LD_PRELOAD": library,
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}
