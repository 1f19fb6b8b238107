#!/usr/bin/env python3
"""Copies of the program started at once from one folder."""

import sys

import common

CASES = []

if __name__ == "__main__":
    sys.exit(common.main("Concurrency", CASES))
