"""serve_site.py FOLDER ADDRESS PORT: serves FOLDER over HTTP at ADDRESS:PORT until Ctrl+C
or SIGTERM (exit status 0), printing the URL first; port 0 takes any free port, and the
URL names the one taken. A port that cannot be had ends it at once, in one line."""

import functools
import http.server
import signal
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    site, address, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
    try:
        server = http.server.ThreadingHTTPServer((address, port), handler)
    except OSError as error:
        sys.exit(f"Cannot serve at http://{address}:{port}/: {error.strerror}")
    # SIGTERM ends it as Ctrl+C does.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    print(f"Serving it at http://{address}:{server.server_port}/ (Ctrl+C stops)", flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            print()


if __name__ == "__main__":
    main()
