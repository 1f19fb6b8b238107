#!/usr/bin/env python3
"""Runs the built page in headless Chromium and checks what a visitor would see and hear.

    quavlin_browser.py run SITE QUAVLIN_RECORD
    quavlin_browser.py failure SITE
    quavlin_browser.py screenshot SITE OUT.png

run         the page says `ready` with its start screen; a click starts the demo in full
            screen; its frames equal, bit for bit, those the native recorder renders, and
            reach the screen 1:1 with nothing over them; they come at the display's
            refresh; its tones have the frames, frequencies and lengths of the
            recorder's tones.csv; keys other than Escape change nothing; Escape ends it
            (`ended`, full screen left, an offer to run again); run again, leaving full
            screen ends it the same way; nothing was reported in the console
failure     with the program's folder read-only, a key starts the demo and it ends in
            `failed`, full screen left, with the run-time error on the page and in the
            console and an offer to run again
screenshot  not a test: the page at frame SCREENSHOT_FRAME, as the README shows it

SITE is the page's folder in the WebAssembly build (index.html, quavlin.js, quavlin.wasm).
The page is served from 127.0.0.1 and shown in an 800 x 600 viewport. Exit status 0 is a
pass, 1 a failure, 77 a skip (the page not built, or a tool missing, outside a checking
run: harness.needs).
"""

import base64
import hashlib
import os
import subprocess
import sys
import tempfile
import time

from harness import needs, tones
from harness.checks import Failure, check
from harness.images import Picture

try:
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    from page_session import PageSession
except ModuleNotFoundError as missing:
    # needs.require("selenium") says so before any case starts.
    if missing.name != "selenium":
        raise

WIDTH, HEIGHT = 800, 600

# The first frame, those of the first two tones (200 Hz in frame 36, 600 Hz in 41) and the
# one after, and frames whose cubes stand far apart.
COMPARED_FRAMES = (1, 2, 36, 41, 42, 124, 200)
LAST_FRAME = max(COMPARED_FRAMES)
# The frame rate is taken over the frames after the start-up's first second.
RATE_FROM_FRAME = 60
SCREENSHOT_FRAME = 120

# Generous bounds for a loaded two-core machine: loading and starting take well under a
# second here, and 200 frames at 60 Hz with their tones under 4 s.
READY_TIMEOUT_S = 30.0
START_TIMEOUT_S = 30.0
FRAMES_TIMEOUT_S = 60.0
# The program ends after the frame in hand (a refresh, or a tone's 50 ms): well under
# 0.1 s. Measured from the key's dispatch to the page's `ended` as the page itself times
# it, so the test's own polling adds nothing.
ESCAPE_LIMIT_S = 1.0
END_TIMEOUT_S = 10.0
# Long enough for a few dozen frames, in which a key the program took would end it.
OTHER_KEYS_S = 0.5


# The browser and its driver at Debian's places, Selenium and PIL for the system's
# python3; PIL reads the PNGs.
NEEDS = ("/usr/bin/chromium", "/usr/bin/chromedriver", "selenium", "PIL")


def rgb_of_png(png_path):
    """The picture's 8-bit RGB bytes, row after row."""
    return Picture.read(png_path).pixels


def record_natively(recorder, work):
    """The recorder's digest of each compared frame, and its tones as (frame, hz, ms)."""
    out = os.path.join(work, "native")
    subprocess.run([recorder, "--frames", str(LAST_FRAME), "--out", out,
                    "--only", ",".join(map(str, COMPARED_FRAMES))],
                   check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    digests = {frame: hashlib.sha256(rgb_of_png(os.path.join(out, f"frame-{frame:05d}.png")))
               .hexdigest() for frame in COMPARED_FRAMES}
    with open(os.path.join(out, "tones.csv")) as file:
        lines = file.read().split()
    check(lines and lines[0] == "frame,hz,ms", f"tones.csv begins {lines[:1]}")
    native_tones = [tuple(int(field) for field in line.split(",")) for line in lines[1:]]
    return digests, native_tones


def capture(page, field):
    return page.script(f"return window.quavlinCapture.{field}")


def wait_for_frames(page, count, timeout):
    page.wait_for(lambda: capture(page, "frames") >= count, timeout,
                  lambda: f"{capture(page, 'frames')} frames, not {count},")


def page_text(page):
    return {part: page.script(f"return document.getElementById('{part}').textContent")
            for part in ("title", "message", "hint")}


def in_fullscreen(page):
    return page.script("return document.fullscreenElement !== null")


def state_time(page, state, after=0.0):
    """performance.now() at the first change to `state` after `after`."""
    times = [at for name, at in capture(page, "states") if name == state and at > after]
    return times[0] if times else None


def start_by_click(page):
    page.driver.find_element("id", "overlay").click()
    page.wait_for_state("running", START_TIMEOUT_S)


def check_ready(page):
    page.driver.get(page.url())
    page.wait_for_state("ready", READY_TIMEOUT_S)
    text = page_text(page)
    check(text["hint"] == "Click to start", f"the start screen says {text}")
    check(capture(page, "frames") == 0, "a frame was shown before the click")
    print(f"load to ready: {state_time(page, 'ready'):.0f} ms after navigation")


def canvas_rgb(page, frame=None):
    """The RGB bytes of a kept frame, or of the canvas as it stands."""
    source = ("window.quavlinCapture.pictures[arguments[0]]" if frame is not None else
              "document.getElementById('screen').getContext('2d')"
              ".getImageData(0, 0, 800, 600).data")
    encoded = page.script(f"""
        const rgba = {source};
        let text = '';
        for (let i = 0; i < rgba.length; i += 4) {{
          text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
        }}
        return btoa(text);""", frame)
    return base64.b64decode(encoded)


def differences(expected, actual):
    """How many pixels differ between two RGB pictures of WIDTH x HEIGHT, and the first."""
    differing = [i // 3 for i in range(0, len(expected), 3)
                 if expected[i:i + 3] != actual[i:i + 3]]
    if not differing:
        return "none"
    first = differing[0]
    shown, wanted = actual[first * 3:first * 3 + 3], expected[first * 3:first * 3 + 3]
    return (f"{len(differing)} pixels, the first at ({first % WIDTH}, {first // WIDTH}): "
            f"{tuple(shown)} for {tuple(wanted)}")


def check_frames(page, native_digests, work):
    wrong = []
    for frame in COMPARED_FRAMES:
        digest = page.driver.execute_async_script(
            "window.quavlinCapture.digest(arguments[0]).then(arguments[1])", frame)
        check(digest is not None, f"frame {frame} in the canvas is not opaque")
        if digest != native_digests[frame]:
            wrong.append(frame)
    if wrong:
        frame = wrong[0]
        native = rgb_of_png(os.path.join(work, "native", f"frame-{frame:05d}.png"))
        raise Failure(f"frames {wrong} differ from the recorder's; in frame {frame}: "
                      f"{differences(native, canvas_rgb(page, frame))}")
    print(f"frames {', '.join(map(str, COMPARED_FRAMES))}: bit-identical to the recorder's")


def check_tones(page, native_tones):
    played = [tone for tone in capture(page, "tones") if tone["frame"] <= LAST_FRAME]
    expected = [tone for tone in native_tones if tone[0] <= LAST_FRAME]
    heard = []
    for tone in played:
        check(tone["sampleRate"] == tones.SAMPLE_RATE,
              f"a tone at {tone['sampleRate']} Hz sampling, not {tones.SAMPLE_RATE}")
        ms = round(len(tone["samples"]) * 1000 / tone["sampleRate"])
        heard.append((tone["frame"], round(tones.frequency(tone["samples"])), ms))
    check(heard == expected, f"the page played {heard}; the recorder has {expected}")
    print(f"tones (frame, hz, ms): {heard}")


def check_frame_rate(page):
    """Frames come at the display's refresh: never faster, and not much slower once the
    tones' pauses are allowed for."""
    presented = capture(page, "presentedAt")
    begin, end = presented[RATE_FROM_FRAME - 1], presented[LAST_FRAME - 1]
    frames = LAST_FRAME - RATE_FROM_FRAME
    refreshes = sum(1 for at in capture(page, "refreshes") if begin < at <= end)
    paused = sum(1 for tone in capture(page, "tones")
                 if RATE_FROM_FRAME < tone["frame"] <= LAST_FRAME)
    seconds = (end - begin) / 1000
    print(f"frame rate: {frames / seconds:.1f} frames/s at a refresh of "
          f"{refreshes / seconds:.1f} Hz, {paused} tones between")
    check(frames <= refreshes + 1, f"{frames} frames in {refreshes} refreshes")
    # A tone holds the picture for 50 ms, up to 4 refreshes. Under load some refreshes
    # pass without a frame; half of them is far from the program's own pace.
    check(frames >= 0.5 * (refreshes - 4 * paused),
          f"only {frames} frames in {refreshes} refreshes with {paused} tones")
    render = sorted(capture(page, "renderMs"))
    print(f"median time from the refresh to the next frame in the canvas: "
          f"{render[len(render) // 2]:.2f} ms")


def hold_program(page):
    """Stops the program at its next refresh; the canvas keeps the last frame shown."""
    page.script("window.quavlinCapture.hold = true")
    shown = capture(page, "frames")
    time.sleep(0.1)
    page.wait_for(lambda: capture(page, "frames") == shown, 5,
                  lambda: "the program kept presenting while held")
    time.sleep(0.05)


def screenshot_png(page, path):
    shot = page.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
    with open(path, "wb") as file:
        file.write(base64.b64decode(shot["data"]))


def check_shown_one_to_one(page, work):
    """At an 800 x 600 viewport the screen shows exactly the canvas's pixels."""
    path = os.path.join(work, "screen.png")
    screenshot_png(page, path)
    screen = rgb_of_png(path)
    check(len(screen) == WIDTH * HEIGHT * 3,
          f"the screenshot is {len(screen)} bytes, not 800 x 600 x 3")
    check(screen == canvas_rgb(page),
          f"the screen differs from the canvas: {differences(canvas_rgb(page), screen)}")


# Viewports of other shapes, and where the 4:3 picture goes in each: x, y, width, height.
OTHER_VIEWPORTS = {
    (1280, 720): (160, 0, 960, 720),   # wide: bars left and right
    (600, 800): (0, 175, 600, 450),    # tall: bars above and below
}


def check_letterboxed(page, work):
    """On a viewport of another shape the picture keeps its shape between black bars."""
    for (width, height), (x, y, shown_width, shown_height) in OTHER_VIEWPORTS.items():
        page.set_viewport(width, height)
        path = os.path.join(work, f"screen-{width}x{height}.png")
        screenshot_png(page, path)
        screen = rgb_of_png(path)
        check(len(screen) == width * height * 3, f"the {width} x {height} screenshot's size")

        def pixel(px, py):
            return screen[(py * width + px) * 3:(py * width + px) * 3 + 3]

        bars = [(px, py) for py in range(height) for px in range(width)
                if not (x <= px < x + shown_width and y <= py < y + shown_height)]
        lit = [place for place in bars if pixel(*place) != b"\0\0\0"]
        check(not lit, f"at {width} x {height}, {len(lit)} pixels of the bars are not black, "
                       f"the first at {lit[:1]}")
        # The background reaches every edge of the picture: its corners are not black.
        corners = [(x, y), (x + shown_width - 1, y), (x, y + shown_height - 1),
                   (x + shown_width - 1, y + shown_height - 1)]
        dark = [place for place in corners if pixel(*place) == b"\0\0\0"]
        check(not dark, f"at {width} x {height}, the picture's corners {dark} are black")
    page.set_viewport(WIDTH, HEIGHT)


def check_shown(page, work):
    hold_program(page)
    try:
        check_shown_one_to_one(page, work)
        check_letterboxed(page, work)
    finally:
        page.script("window.quavlinCapture.release()")


def check_other_keys_ignored(page):
    before = capture(page, "frames")
    ActionChains(page.driver).send_keys("a", Keys.SPACE, Keys.ENTER, Keys.ARROW_LEFT).perform()
    time.sleep(OTHER_KEYS_S)
    check(page.state() == "running", f"a key other than Escape made the page '{page.state()}'")
    check(capture(page, "frames") > before, "the frames stopped after keys other than Escape")


def check_ended(page, since, how):
    page.wait_for_state("ended", END_TIMEOUT_S)
    took = (state_time(page, "ended", since) - since) / 1000
    check(took <= ESCAPE_LIMIT_S, f"{how} took {took:.2f} s to end the demo")
    page.wait_for(lambda: not in_fullscreen(page), 5, lambda: "full screen was not left")
    text = page_text(page)
    check(text["message"] == "The demo has ended." and text["hint"] == "Click to run it again",
          f"after the end the page says {text}")
    print(f"{how}: ended {took * 1000:.0f} ms later")


def run(site, recorder):
    with tempfile.TemporaryDirectory(prefix="quavlin-browser-") as work:
        native_digests, native_tones = record_natively(recorder, work)
        with PageSession(site, COMPARED_FRAMES) as page:
            check_ready(page)
            start_by_click(page)
            check(in_fullscreen(page), "the click did not take the page full screen")
            wait_for_frames(page, LAST_FRAME, FRAMES_TIMEOUT_S)
            check_frames(page, native_digests, work)
            check_tones(page, native_tones)
            check_frame_rate(page)
            check_shown(page, work)
            check_other_keys_ignored(page)

            since = page.script("return performance.now()")
            ActionChains(page.driver).send_keys(Keys.ESCAPE).perform()
            check_ended(page, since, "Escape")

            frames_before = capture(page, "frames")
            start_by_click(page)
            check(in_fullscreen(page), "running again, the page is not full screen")
            wait_for_frames(page, frames_before + 10, FRAMES_TIMEOUT_S)
            since = page.script(
                "const now = performance.now(); document.exitFullscreen(); return now")
            check_ended(page, since, "leaving full screen")
            errors = page.console_errors()
            check(not errors, f"the console has errors: {errors}")


def failure(site):
    with PageSession(site) as page:
        page.driver.get(page.url("?read-only-folder"))
        page.wait_for_state("ready", READY_TIMEOUT_S)
        # A key starts the demo as a click does.
        ActionChains(page.driver).send_keys("x").perform()
        page.wait_for_state("failed", START_TIMEOUT_S)
        text = page_text(page)
        check(text["message"].startswith("Run-time error '75': "),
              f"the failed page says {text}")
        check(text["hint"] == "Click to run it again", f"the failed page offers {text}")
        check(capture(page, "frames") == 0, "frames were shown before the failure")
        page.wait_for(lambda: not in_fullscreen(page), 5, lambda: "full screen was not left")
        errors = page.console_errors()
        check(any(text["message"] in message for message in errors),
              f"the console has not the error; its errors: {errors}")
        print(f"failure: {text['message']}")


def screenshot(site, out):
    with PageSession(site) as page:
        page.driver.get(page.url())
        page.wait_for_state("ready", READY_TIMEOUT_S)
        start_by_click(page)
        wait_for_frames(page, SCREENSHOT_FRAME - 1, FRAMES_TIMEOUT_S)
        hold_program(page)
        screenshot_png(page, out)
    print(f"wrote {out}")


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("run", "failure", "screenshot"):
        print(__doc__, file=sys.stderr)
        return 2
    case, site = sys.argv[1], sys.argv[2]
    if not os.path.isfile(os.path.join(site, "index.html")):
        return needs.cannot_run(f"web.browser.{case}",
                                f"the page is not built in {site} (scripts/web --build)")
    try:
        needs.require(*NEEDS)
    except needs.Unmet as unmet:
        return needs.cannot_run(f"web.browser.{case}", unmet)
    try:
        if case == "run":
            run(site, sys.argv[3])
        elif case == "failure":
            failure(site)
        else:
            screenshot(site, sys.argv[3])
    except Failure as failed:
        print(f"FAILED: {failed}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
