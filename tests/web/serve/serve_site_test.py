#!/usr/bin/env python3
"""scripts/web's server (scripts/lib/serve_site.py) and its port option.

    serve_site_test.py ROOT

- port 0 takes a free port; the URL printed names it, and the folder's files come from it;
  SIGTERM ends the server with status 0
- a port that is taken ends it at once, in one line naming the URL, status 1
- scripts/web refuses a port that is not a number from 0 to 65535 with its usage, status 2,
  before it builds anything
"""

import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import urllib.request

from harness.checks import Failure, check

TIMEOUT_S = 10


def serve(root, folder, port):
    return subprocess.Popen([sys.executable, os.path.join(root, "scripts", "lib", "serve_site.py"),
                             folder, "127.0.0.1", str(port)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def check_any_free_port(root, folder):
    server = serve(root, folder, 0)
    try:
        line = server.stdout.readline()
        found = re.match(r"Serving it at (http://127\.0\.0\.1:(\d+)/) \(Ctrl\+C stops\)$", line)
        check(found and found.group(2) != "0", f"the server says {line!r}")
        with urllib.request.urlopen(found.group(1) + "page.txt", timeout=TIMEOUT_S) as response:
            check(response.read() == b"the page\n", "the server gave another file's bytes")
        server.send_signal(signal.SIGTERM)
        check(server.wait(TIMEOUT_S) == 0, f"SIGTERM ended it with status {server.returncode}")
        print(f"port 0: {found.group(1)}")
        return int(found.group(2))
    finally:
        if server.poll() is None:
            server.kill()
            server.wait()
        server.stdout.close()
        server.stderr.close()


def check_taken_port(root, folder):
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        server = serve(root, folder, port)
        out, err = server.communicate(timeout=TIMEOUT_S)
    check(server.returncode == 1 and not out, f"a taken port: status {server.returncode}, {out!r}")
    check(err.strip().startswith(f"Cannot serve at http://127.0.0.1:{port}/: ") and
          err.count("\n") == 1, f"a taken port: {err!r}")
    print(f"a taken port: {err.strip()}")


def check_bad_ports(root):
    for port in ("x", "-1", "65536", ""):
        result = subprocess.run([os.path.join(root, "scripts", "web"), "--port", port],
                                capture_output=True, text=True, timeout=TIMEOUT_S)
        check(result.returncode == 2 and result.stderr.startswith("usage: scripts/web"),
              f"--port {port!r}: status {result.returncode}, {result.stderr!r}")


def main():
    root = sys.argv[1]
    try:
        with tempfile.TemporaryDirectory(prefix="quavlin-serve-") as folder:
            with open(os.path.join(folder, "page.txt"), "w") as file:
                file.write("the page\n")
            check_any_free_port(root, folder)
            check_taken_port(root, folder)
        check_bad_ports(root)
    except Failure as failed:
        print(f"FAILED: {failed}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
