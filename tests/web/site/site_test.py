#!/usr/bin/env python3
"""The built site: what it holds and what it weighs.

    site_test.py SITE

- the site is index.html and, for each of its two builds (simd, scalar), one script and
  one module, nothing else
- each of those files is named by its contents' digest (quavlin-BUILD.DIGEST.js), and
  index.html names exactly them, so an old file is never paired with a newer one
- the whole site weighs under 1 MB (10^6 bytes): what a visitor downloads at most

Without the page built the case cannot run (harness.needs says what that makes of it).
"""

import hashlib
import json
import os
import re
import sys

from harness import needs
from harness.checks import Failure, check

BUILDS = ("simd", "scalar")
MOST_BYTES = 1_000_000


def main():
    site = sys.argv[1]
    if not os.path.isfile(os.path.join(site, "index.html")):
        return needs.cannot_run("web.site", f"the page is not built in {site} "
                                            "(scripts/test builds it)")
    try:
        with open(os.path.join(site, "index.html")) as file:
            named = re.search(r"var QUAVLIN_BUILDS = (\{.*\});", file.read())
        check(named, "index.html does not name its builds")
        builds = json.loads(named.group(1))
        check(sorted(builds) == sorted(BUILDS), f"the page names the builds {sorted(builds)}")
        expected = {"index.html"}
        for build, files in builds.items():
            for role, suffix in (("script", "js"), ("module", "wasm")):
                name = files[role]
                with open(os.path.join(site, name), "rb") as file:
                    digest = hashlib.sha256(file.read()).hexdigest()[:16]
                check(name == f"quavlin-{build}.{digest}.{suffix}",
                      f"{name} is not named by its digest {digest}")
                expected.add(name)
        present = set(os.listdir(site))
        check(present == expected, f"the site holds {sorted(present - expected)} besides, "
                                   f"and lacks {sorted(expected - present)}")
        sizes = {name: os.path.getsize(os.path.join(site, name)) for name in sorted(present)}
        total = sum(sizes.values())
        for name, size in sizes.items():
            print(f"{size:>8}  {name}")
        print(f"{total:>8}  in all")
        check(total < MOST_BYTES, f"the site weighs {total} bytes, not under {MOST_BYTES}")
    except (Failure, OSError) as failed:
        print(f"FAILED: {failed}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
