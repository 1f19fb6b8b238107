#!/usr/bin/env python3
"""The recorder's own output under signals, full disks and limits, and its messages."""

import sys

import common

CASES = []

if __name__ == "__main__":
    sys.exit(common.main("The recorder's output", CASES))
