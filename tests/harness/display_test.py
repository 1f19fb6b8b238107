"""The suite's virtual display keeps running as it is while clients come and go.

    python3 -m harness.display_test

An X server that resets when its last client goes refuses, now and then, a client that
connects meanwhile, and a case's program then finds no display: about one connection in
200 when four clients came and went at once. A reset also clears the root window's
properties, which shows it every time: one set by a client that has gone must still be
there. Exit status 0 is a pass, 1 a failure, 77 a skip (a tool missing, outside a
checking run: harness.needs).
"""

import os
import sys
import tempfile

from harness import needs
from harness.display import VirtualDisplay

NEEDS = (*VirtualDisplay.NEEDS, "xprop")
PROPERTY = "QUAVLIN_DISPLAY_TEST"


def main():
    try:
        needs.require(*NEEDS)
    except needs.Unmet as missing:
        return needs.cannot_run("harness.display", str(missing))
    with tempfile.TemporaryDirectory() as work, \
            VirtualDisplay((320, 240), os.path.join(work, "xvfb.log")) as display:
        display.run("xprop", "-root", "-f", PROPERTY, "8s", "-set", PROPERTY, "kept")
        kept = display.run("xprop", "-root", PROPERTY).stdout
    if '"kept"' not in kept:
        print(f"FAILED: the display reset when its last client went: {kept.strip()}",
              file=sys.stderr)
        return needs.FAILED
    print("the display kept its state when its last client went")
    return 0


if __name__ == "__main__":
    sys.exit(main())
