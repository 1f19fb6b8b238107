#!/usr/bin/env python3
"""Termination signals to the demo, while it starts and while it runs."""

import signal
import sys

import common


def signal_case(signal_number):
    def run(case, tools):
        status, message, given_back = common.run_demo_until_signal(case, signal_number)
        if given_back:
            message += "; display given back"
        else:
            message += common.problem("display NOT given back")
        return (status, message), (0, None, [])
    return run


CASES = [
    ("SIGINT mid-run", "demo", signal_case(signal.SIGINT)),
    ("SIGTERM mid-run", "demo", signal_case(signal.SIGTERM)),
]

if __name__ == "__main__":
    sys.exit(common.main("Signals", CASES))
