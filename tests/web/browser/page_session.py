"""The built page in a real browser: a static server for the site folder on 127.0.0.1
and Debian's Chromium, headless, driven through chromium-driver by Selenium, with an
800 x 600 viewport and the capture script (capture.js) put in front of the page's own."""

import functools
import http.server
import json
import os
import shutil
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

from harness.checks import Failure

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# Ports of the tests' own, tried in turn: scripts/web serves on 8000.
PORTS = range(8100, 8200)
VIEWPORT = (800, 600)
# This machine's network is closed: Chromium must not try to reach anything but the
# local server, or its connections are refused.
CHROMIUM_FLAGS = ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--mute-audio")
CAPTURE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "capture.js")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


def serve(folder):
    """A server for `folder` on the first free port of PORTS, in a thread of its own."""
    handler = functools.partial(QuietHandler, directory=folder)
    for port in PORTS:
        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        except OSError:
            continue
        threading.Thread(target=server.serve_forever, daemon=True).start()
        return server
    raise RuntimeError(f"no free port in {PORTS.start}..{PORTS.stop - 1}")


class PageSession:
    """`with PageSession(site, captured_frames) as page:` a browser on the served site,
    closed with its server and profile on every way out."""

    def __init__(self, site, captured_frames=()):
        self.site = site
        self.captured_frames = list(captured_frames)

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="quavlin-chromium-")
        self.server = serve(self.site)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in CHROMIUM_FLAGS:
            options.add_argument(flag)
        options.add_argument(f"--user-data-dir={self.profile}")
        # Chromium's sandbox does not start as root.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        try:
            self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        except BaseException:
            self._close_server()
            raise
        self.set_viewport(*VIEWPORT)
        with open(CAPTURE_SCRIPT) as file:
            capture = file.read()
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": f"const CAPTURED_FRAMES = {json.dumps(self.captured_frames)};\n{capture}"})
        return self

    def __exit__(self, *exception):
        try:
            self.driver.quit()
        finally:
            self._close_server()

    def _close_server(self):
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def set_viewport(self, width, height):
        """The page's viewport and the screen, in pixels of the page's own."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False,
            "screenWidth": width, "screenHeight": height})

    def url(self, query=""):
        return f"http://127.0.0.1:{self.server.server_port}/{query}"

    def script(self, source, *arguments):
        return self.driver.execute_script(source, *arguments)

    def state(self):
        return self.script("return document.body.dataset.state")

    def wait_for(self, condition, timeout, failure):
        """Polls `condition` until it gives something true, which it returns; after
        `timeout` seconds, raises a Failure with what `failure()` says."""
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"{failure()} after {timeout} s")
            time.sleep(0.02)

    def wait_for_state(self, state, timeout):
        self.wait_for(lambda: self.state() == state, timeout,
                      lambda: f"the page's state is '{self.state()}', not '{state}',")

    def console_errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser")
                if entry["level"] == "SEVERE"]
