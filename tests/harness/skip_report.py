"""The list of skipped cases that scripts/test prints at its end, each with its reason.

    python3 -m harness.skip_report RECORDS

RECORDS holds a folder for each test run, named after its preset, with ctest's JUnit
report of the run (junit.xml: the cases skipped whole, and what they printed) and the
parts left out of cases that ran (skipped.txt, which needs.record_skip writes).
"""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# How a case says why it is skipped: the harness's line, or GoogleTest's
# "file:line: Skipped" with the reason on the lines after it.
HARNESS_REASON = re.compile(r"^skipped(?: \(.*?\))?: (.*)$", re.M)
GTEST_REASON = re.compile(r": Skipped\n(.+)")


def reason_of(case):
    output = case.findtext("system-out") or ""
    found = HARNESS_REASON.search(output) or GTEST_REASON.search(output)
    if found:
        return found.group(1).strip()
    skipped = case.find("skipped")
    return skipped.get("message", "no reason given") if skipped is not None else "no reason given"


def skips_of(run):
    """(case, reason) of each skip in one run's folder."""
    skips = []
    junit = os.path.join(run, "junit.xml")
    if os.path.exists(junit):
        for case in ElementTree.parse(junit).getroot().iter("testcase"):
            if case.get("status") == "notrun":
                skips.append((case.get("name"), reason_of(case)))
    parts = os.path.join(run, "skipped.txt")
    if os.path.exists(parts):
        with open(parts) as file:
            skips += [tuple(line.rstrip("\n").split(": ", 1)) for line in file if line.strip()]
    return skips


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    records = sys.argv[1]
    runs = sorted(os.scandir(records) if os.path.isdir(records) else [],
                  key=lambda run: run.stat().st_mtime)
    lines = [f"  {run.name:<13} {case}: {reason}"
             for run in runs for case, reason in skips_of(run.path)]
    print(f"\nSkipped ({len(lines)}), with the reasons:" if lines else "\nSkipped: nothing")
    for line in lines:
        print(line)


if __name__ == "__main__":
    main()
