#!/usr/bin/env node
// Runs the built page in a headless browser and checks what a visitor would see and hear.
//
//   quavlin_browser.js CASE ENGINE SITE [QUAVLIN_RECORD]
//
// ENGINE is chromium or firefox; SITE the site folder of the WebAssembly build. Cases:
//   run       the page says `ready` with its start button; a click starts the demo in
//             full screen; its frames equal, bit for bit, those the native recorder
//             renders, and reach the screen 1:1 with nothing over them; they come at the
//             display's refresh; its tones have the frames, frequencies and lengths of
//             the recorder's; keys other than Escape change nothing; Escape ends it
//             (`ended`, full screen left, an offer to run again); run again, leaving full
//             screen ends it the same way; nothing was reported in the console
//   builds    each build forced in turn (?build=simd, ?build=scalar) draws the recorder's
//             frames and plays its tones at the display's refresh; the engine's choice is
//             the vector build, and an engine without WebAssembly's vectors gets the
//             scalar one
//   failure   with the program's folder read-only, a key starts the demo and it ends in
//             `failed`, full screen left, with the run-time error on the page and in the
//             console and an offer to run again
//   loading   every way loading can fail ends in `failed` within 10 s, in one line of
//             plain words: the module unanswered, missing or from another build, the
//             script missing or damaged, loading stalled, the page opened as a file
//   access    the canvas is an image with a name; the start is a button that Tab
//             reaches and Enter and Space press; modifiers, Tab and function keys start
//             nothing; a live region says running, ended and failed; where full screen
//             is not allowed an End button ends the demo, with no console error
//   touch     (Chromium, which emulates a touch screen) the texts say Tap; a tap starts
//             the demo and the End button, there even in full screen, ends it
//   screenshot  not a test: the page at frame SCREENSHOT_FRAME, as the README shows it,
//             into the file named after SITE
// Exit status 0 is a pass, 1 a failure, 77 a skip: a case that lacks a browser, a tool,
// puppeteer-core or the page fails in a checking run and is skipped elsewhere, as the
// harness's needs say (tests/harness/needs.py).
'use strict';

const childProcess = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

const SKIP = 77;
// Loaded once the case knows it can run: puppeteer-core may be missing.
let Failure, check, sleep, withSession;

const WIDTH = 800;
const HEIGHT = 600;
const TONE_SAMPLE_RATE = 48000;
// The first frame, those of the first two tones (200 Hz in frame 36, 600 Hz in 41) and the
// one after, and frames whose cubes stand far apart.
const COMPARED_FRAMES = [1, 2, 36, 41, 42, 124, 200];
const LAST_FRAME = Math.max(...COMPARED_FRAMES);
// The frame rate is taken over the frames after the start-up's first second.
const RATE_FROM_FRAME = 60;
const SCREENSHOT_FRAME = 120;

// Generous bounds for a loaded machine: loading and starting take well under a second
// here, and 200 frames at 60 Hz with their tones under 4 s.
const READY_TIMEOUT_MS = 30000;
const START_TIMEOUT_MS = 30000;
const FRAMES_TIMEOUT_MS = 60000;
// The program ends after the frame in hand (a refresh, or a tone's 50 ms): well under
// 0.1 s. Measured from the key's dispatch to the page's `ended` as the page itself times
// it, so the test's own polling adds nothing.
const END_LIMIT_MS = 1000;
const END_TIMEOUT_MS = 10000;
// What the page promises for a failure to load.
const LOAD_FAILURE_LIMIT_MS = 10000;
// Long enough for a few dozen frames, in which a key the program took would end it.
const OTHER_KEYS_MS = 500;
// Words of the toolchain's that a visitor must never be shown.
const TOOLCHAIN_WORDS = /Aborted\(|ASSERTIONS|emscripten|wasm streaming|RuntimeError/i;

function rgbOfPng(pngPath) {
  return childProcess.execFileSync('convert', [pngPath, '-depth', '8', 'rgb:-'],
                                   {maxBuffer: 64 << 20});
}

// The recorder's digest of each compared frame, and its tones as [frame, hz, ms].
function recordNatively(recorder, work) {
  const out = path.join(work, 'native');
  childProcess.execFileSync(recorder, ['--frames', String(LAST_FRAME), '--out', out,
                                       '--only', COMPARED_FRAMES.join(',')],
                            {stdio: ['ignore', 'ignore', 'inherit']});
  const digests = {};
  for (const frame of COMPARED_FRAMES) {
    const png = path.join(out, `frame-${String(frame).padStart(5, '0')}.png`);
    digests[frame] = crypto.createHash('sha256').update(rgbOfPng(png)).digest('hex');
  }
  const lines = fs.readFileSync(path.join(out, 'tones.csv'), 'utf8').split(/\s+/).filter(Boolean);
  check(lines[0] === 'frame,hz,ms', `tones.csv begins ${lines[0]}`);
  return {out, digests, tones: lines.slice(1).map((line) => line.split(',').map(Number))};
}

// Hz from the first to the last upward zero crossing, each placed between its two
// samples by linear interpolation: over a 50 ms tone far better than 0.1 %.
function frequency(samples) {
  const crossings = [];
  for (let i = 1; i < samples.length; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      crossings.push(i - 1 + -samples[i - 1] / (samples[i] - samples[i - 1]));
    }
  }
  if (crossings.length < 2) return 0;
  return (crossings.length - 1) / (crossings[crossings.length - 1] - crossings[0]) *
         TONE_SAMPLE_RATE;
}

const pageText = (s) => s.evaluate(() => ({
  title: document.getElementById('title').textContent,
  message: document.getElementById('message').textContent,
  start: document.getElementById('start').hidden ? '' :
                                                   document.getElementById('start').textContent,
  spoken: document.getElementById('status').textContent,
  end: !document.getElementById('end').hidden,
}));

// performance.now() at the first change to `state` after `after`.
async function stateTime(s, state, after = 0) {
  const times = (await s.capture('states')).filter(([name, at]) => name === state && at > after);
  return times.length ? times[0][1] : null;
}

const now = (s) => s.evaluate(() => performance.now());

async function waitForFrames(s, count, timeoutMs) {
  await s.waitFor(async () => (await s.capture('frames')) >= count, timeoutMs,
                  async () => `${await s.capture('frames')} frames, not ${count},`);
}

async function load(s, query = '') {
  await s.page.goto(s.url(query));
  await s.waitForState('ready', READY_TIMEOUT_MS);
}

async function checkReady(s, press = 'Click') {
  const text = await pageText(s);
  check(text.start === `${press} to start`, `the start screen says ${JSON.stringify(text)}`);
  check((await s.capture('frames')) === 0, 'a frame was shown before the start');
  console.log(`load to ready: ${(await stateTime(s, 'ready')).toFixed(0)} ms after navigation`);
}

async function startByClick(s) {
  await s.page.click('#overlay');
  await s.waitForState('running', START_TIMEOUT_MS);
}

// The RGB bytes of a kept frame, or of the canvas as it stands.
async function canvasRgb(s, frame = null) {
  const encoded = await s.evaluate((kept) => {
    const rgba = kept !== null ? window.quavlinCapture.pictures[kept] :
        document.getElementById('screen').getContext('2d').getImageData(0, 0, 800, 600).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) {
      text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return btoa(text);
  }, frame);
  return Buffer.from(encoded, 'base64');
}

// How many pixels differ between two RGB pictures of `width` pixels a row, and the first.
function differences(expected, actual, width = WIDTH) {
  let count = 0;
  let first = -1;
  for (let i = 0; i < expected.length; i += 3) {
    if (expected.compare(actual, i, i + 3, i, i + 3) !== 0) {
      if (first < 0) first = i / 3;
      ++count;
    }
  }
  if (!count) return 'none';
  const at = (b) => `(${b[first * 3]}, ${b[first * 3 + 1]}, ${b[first * 3 + 2]})`;
  return `${count} pixels, the first at (${first % width}, ${Math.floor(first / width)}): ` +
         `${at(actual)} for ${at(expected)}`;
}

async function checkFrames(s, native) {
  const wrong = [];
  for (const frame of COMPARED_FRAMES) {
    const digest = await s.evaluate((f) => window.quavlinCapture.digest(f), frame);
    check(digest !== null, `frame ${frame} in the canvas is not opaque`);
    if (digest !== native.digests[frame]) wrong.push(frame);
  }
  if (wrong.length) {
    const frame = wrong[0];
    const expected = rgbOfPng(path.join(native.out, `frame-${String(frame).padStart(5, '0')}.png`));
    throw new Failure(`frames ${wrong} differ from the recorder's; in frame ${frame}: ` +
                      differences(expected, await canvasRgb(s, frame)));
  }
  console.log(`frames ${COMPARED_FRAMES.join(', ')}: bit-identical to the recorder's`);
}

async function checkTones(s, native) {
  const played = (await s.capture('tones')).filter((tone) => tone.frame <= LAST_FRAME);
  const expected = native.tones.filter((tone) => tone[0] <= LAST_FRAME);
  const heard = played.map((tone) => {
    check(tone.sampleRate === TONE_SAMPLE_RATE,
          `a tone at ${tone.sampleRate} Hz sampling, not ${TONE_SAMPLE_RATE}`);
    return [tone.frame, Math.round(frequency(tone.samples)),
            Math.round(tone.samples.length * 1000 / tone.sampleRate)];
  });
  check(JSON.stringify(heard) === JSON.stringify(expected),
        `the page played ${JSON.stringify(heard)}; the recorder has ${JSON.stringify(expected)}`);
  console.log(`tones (frame, hz, ms): ${JSON.stringify(heard)}`);
}

// Frames come at the display's refresh: never faster, and not much slower once the
// tones' pauses are allowed for.
async function checkFrameRate(s) {
  const presented = await s.capture('presentedAt');
  const begin = presented[RATE_FROM_FRAME - 1];
  const end = presented[LAST_FRAME - 1];
  const frames = LAST_FRAME - RATE_FROM_FRAME;
  const refreshes = (await s.capture('refreshes')).filter((at) => begin < at && at <= end).length;
  const paused = (await s.capture('tones'))
                     .filter((tone) => RATE_FROM_FRAME < tone.frame && tone.frame <= LAST_FRAME)
                     .length;
  const seconds = (end - begin) / 1000;
  console.log(`frame rate: ${(frames / seconds).toFixed(1)} frames/s at a refresh of ` +
              `${(refreshes / seconds).toFixed(1)} Hz, ${paused} tones between`);
  check(frames <= refreshes + 1, `${frames} frames in ${refreshes} refreshes`);
  // A tone holds the picture for 50 ms, up to 4 refreshes. Under load some refreshes
  // pass without a frame; half of them is far from the program's own pace.
  check(frames >= 0.5 * (refreshes - 4 * paused),
        `only ${frames} frames in ${refreshes} refreshes with ${paused} tones`);
  const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`median time from the refresh to the next frame in the canvas: ` +
              `${median(await s.capture('renderMs')).toFixed(2)} ms, of which the canvas's ` +
              `taking it ${median(await s.capture('putMs')).toFixed(2)} ms`);
}

// Stops the program at its next refresh; the canvas keeps the last frame shown. A frame
// drawn after a tone may still come in before the program waits for a refresh.
async function holdProgram(s) {
  await s.evaluate(() => { window.quavlinCapture.hold = true; });
  let shown = -1;
  await s.waitFor(async () => {
    const before = shown;
    await sleep(100);
    shown = await s.capture('frames');
    return shown === before;
  }, 5000, () => 'the program kept presenting while held');
}

// A screenshot of the page: its RGB bytes and its size.
async function screenshotRgb(s, work, name) {
  const file = path.join(work, name);
  await s.page.screenshot({path: file});
  const [width, height] = childProcess.execFileSync('convert', [file, '-format', '%w %h', 'info:'])
                              .toString().split(' ').map(Number);
  return {rgb: rgbOfPng(file), width, height};
}

// Where the 4:3 picture goes on a page of this size: x, y, width, height; bars left and
// right on a wide one, above and below on a tall one.
function pictureBox(width, height) {
  if (width * 3 >= height * 4) {
    const shown = height * 4 / 3;
    return [(width - shown) / 2, 0, shown, height];
  }
  const shown = width * 3 / 4;
  return [0, (height - shown) / 2, width, shown];
}

// The picture keeps its shape between black bars, and the background reaches every
// edge of it: its corners are not black.
function checkLetterboxed({rgb, width, height}) {
  const [x, y, shownWidth, shownHeight] = pictureBox(width, height);
  const pixel = (px, py) => rgb.subarray((py * width + px) * 3, (py * width + px) * 3 + 3);
  const black = (px, py) => pixel(px, py).every((v) => v === 0);
  let lit = null;
  for (let py = 0; py < height && !lit; ++py) {
    for (let px = 0; px < width; ++px) {
      const inside = x <= px && px < x + shownWidth && y <= py && py < y + shownHeight;
      if (!inside && !black(px, py)) {
        lit = [px, py];
        break;
      }
    }
  }
  check(!lit, `at ${width} x ${height}, the bars are not black at ${lit}`);
  const corners = [[x, y], [x + shownWidth - 1, y], [x, y + shownHeight - 1],
                   [x + shownWidth - 1, y + shownHeight - 1]];
  const dark = corners.filter(([px, py]) => black(px, py));
  check(!dark.length, `at ${width} x ${height}, the picture's corners ${dark} are black`);
}

// Viewports of other shapes than the page's own 800 x 600.
const OTHER_VIEWPORTS = [[1280, 720], [600, 800]];

// At an 800 x 600 page the screen shows exactly the canvas's pixels; on other shapes the
// picture keeps its shape between black bars. Firefox's full screen takes the screen's
// own size, whatever the viewport was (and does not resize while in it): there the
// picture is checked on that.
async function checkShown(s, work) {
  await holdProgram(s);
  try {
    const screen = await screenshotRgb(s, work, 'screen.png');
    if (screen.width !== WIDTH || screen.height !== HEIGHT) {
      checkLetterboxed(screen);
      console.log(`shown letterboxed on the ${screen.width} x ${screen.height} full screen`);
      return;
    }
    const canvas = await canvasRgb(s);
    check(screen.rgb.equals(canvas),
          `the screen differs from the canvas: ${differences(canvas, screen.rgb)}`);
    for (const [width, height] of OTHER_VIEWPORTS) {
      await s.page.setViewport({width, height});
      checkLetterboxed(await screenshotRgb(s, work, `screen-${width}x${height}.png`));
    }
    await s.page.setViewport({width: WIDTH, height: HEIGHT});
    console.log(`shown 1:1 at 800 x 600, letterboxed at ${OTHER_VIEWPORTS.join(' and ')}`);
  } finally {
    await s.evaluate(() => window.quavlinCapture.release());
  }
}

async function checkOtherKeysIgnored(s) {
  const before = await s.capture('frames');
  for (const key of ['a', ' ', 'Enter', 'ArrowLeft']) await s.page.keyboard.press(key);
  await sleep(OTHER_KEYS_MS);
  check((await s.state()) === 'running', `a key other than Escape made the page '${await s.state()}'`);
  check((await s.capture('frames')) > before, 'the frames stopped after keys other than Escape');
}

async function checkEnded(s, since, how, press = 'Click') {
  await s.waitForState('ended', END_TIMEOUT_MS);
  const took = (await stateTime(s, 'ended', since)) - since;
  check(took <= END_LIMIT_MS, `${how} took ${took.toFixed(0)} ms to end the demo`);
  await s.waitFor(async () => !(await s.inFullscreen()), 5000, () => 'full screen was not left');
  const text = await pageText(s);
  check(text.message === 'The demo has ended.' && text.start === `${press} to run it again` &&
            !text.end,
        `after the end the page says ${JSON.stringify(text)}`);
  console.log(`${how}: ended ${took.toFixed(0)} ms later`);
}

function checkNoConsoleErrors(s) {
  check(!s.errors.length, `the console has errors: ${JSON.stringify(s.errors)}`);
}

async function run(engine, site, recorder, work) {
  const native = recordNatively(recorder, work);
  await withSession(engine, site, {capturedFrames: COMPARED_FRAMES}, async (s) => {
    await load(s);
    await checkReady(s);
    await startByClick(s);
    check(await s.inFullscreen(), 'the click did not take the page full screen');
    check(!(await pageText(s)).end, 'the End button shows in full screen with a mouse');
    await waitForFrames(s, LAST_FRAME, FRAMES_TIMEOUT_MS);
    await checkFrames(s, native);
    await checkTones(s, native);
    await checkFrameRate(s);
    await checkShown(s, work);
    await checkOtherKeysIgnored(s);

    // Firefox keeps Escape in full screen for leaving it: there the demo ends by that.
    let since = await now(s);
    await s.page.keyboard.press('Escape');
    await checkEnded(s, since, 'Escape');

    const framesBefore = await s.capture('frames');
    await startByClick(s);
    check(await s.inFullscreen(), 'running again, the page is not full screen');
    await waitForFrames(s, framesBefore + 10, FRAMES_TIMEOUT_MS);
    since = await s.evaluate(() => {
      const at = performance.now();
      document.exitFullscreen();
      return at;
    });
    await checkEnded(s, since, 'leaving full screen');
    checkNoConsoleErrors(s);
  });
}

// The frames and tones of one build, as the page loads it with `query`.
async function checkBuild(s, native, query, expected) {
  await load(s, query);
  const build = await s.evaluate(() => document.body.dataset.build);
  check(build === expected, `the page loaded the ${build} build, not the ${expected} one`);
  await startByClick(s);
  await waitForFrames(s, LAST_FRAME, FRAMES_TIMEOUT_MS);
  await checkFrames(s, native);
  await checkTones(s, native);
  await checkFrameRate(s);
  console.log(`the ${build} build (${query || 'as chosen'}): the recorder's frames and tones`);
}

async function builds(engine, site, recorder, work) {
  const native = recordNatively(recorder, work);
  const options = {capturedFrames: COMPARED_FRAMES};
  for (const build of ['simd', 'scalar']) {
    await withSession(engine, site, options,
                      (s) => checkBuild(s, native, `?build=${build}`, build));
  }
  await withSession(engine, site, options, async (s) => {
    await s.page.goto(s.url());
    await s.waitForState('ready', READY_TIMEOUT_MS);
    const build = await s.evaluate(() => document.body.dataset.build);
    check(build === 'simd', `${engine}, which has WebAssembly's vectors, loaded the ${build} build`);
  });
  await withSession(engine, site, {...options, noVectors: true},
                    (s) => checkBuild(s, native, '', 'scalar'));
}

async function failure(engine, site) {
  await withSession(engine, site, {}, async (s) => {
    await load(s, '?read-only-folder');
    // A key starts the demo as a click does.
    await s.page.keyboard.press('x');
    await s.waitForState('failed', START_TIMEOUT_MS);
    const text = await pageText(s);
    check(text.message.startsWith("Run-time error '75': "),
          `the failed page says ${JSON.stringify(text)}`);
    check(text.start === 'Click to run it again', `the failed page offers ${JSON.stringify(text)}`);
    check(text.spoken === `The demo failed: ${text.message}`, `the page says aloud ${text.spoken}`);
    check((await s.capture('frames')) === 0, 'frames were shown before the failure');
    await s.waitFor(async () => !(await s.inFullscreen()), 5000, () => 'full screen was not left');
    check(s.errors.some((error) => error.includes(text.message)),
          `the console has not the error; its errors: ${JSON.stringify(s.errors)}`);
    console.log(`failure: ${text.message}`);
  });
}

// The site's file for a build's script or module, from the names the page carries.
function siteFile(site, build, role) {
  const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  const match = html.match(/var QUAVLIN_BUILDS = (\{.*\});/);
  check(match, 'index.html does not name its builds');
  return JSON.parse(match[1])[build][role];
}

async function checkLoadFails(engine, site, how, options, url, expected) {
  await withSession(engine, site, options, async (s) => {
    const started = Date.now();
    await s.page.goto(url(s));
    await s.waitForState('failed', LOAD_FAILURE_LIMIT_MS + 5000);
    const took = Date.now() - started;
    const text = await pageText(s);
    check(took <= LOAD_FAILURE_LIMIT_MS, `${how}: failed only ${took} ms after navigation`);
    check(expected.test(text.message), `${how}: the page says ${JSON.stringify(text.message)}`);
    check(!TOOLCHAIN_WORDS.test(text.message) && !text.message.includes('\n'),
          `${how}: the page shows the visitor ${JSON.stringify(text.message)}`);
    check(text.spoken === `The demo failed: ${text.message}`, `${how}: said aloud ${text.spoken}`);
    console.log(`${how}: failed after ${took} ms: ${text.message}`);
  });
}

// A module that asks for a function the page's script does not have, as one of another
// version would.
const OTHER_PROGRAM = Buffer.from([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // magic, version 1
  0x01, 0x04, 0x01, 0x60, 0x00, 0x00,              // type: () -> ()
  0x02, 0x08, 0x01, 0x01, 0x61, 0x02, 0x7a, 0x7a, 0x00, 0x00,  // import a.zz of that type
]);

async function loading(engine, site) {
  const script = siteFile(site, 'simd', 'script');
  const module = siteFile(site, 'simd', 'module');
  const served = (s) => s.url();
  const cases = [
    ['the module unanswered', {[module]: 'drop'}, served,
     /could not be loaded \(network error\)/],
    ['the module missing', {[module]: 'missing'}, served, /could not be loaded \(HTTP 404\)/],
    ['a module of another program', {[module]: () => OTHER_PROGRAM}, served,
     /could not be loaded \(it does not belong with/],
    ['the script missing', {[script]: 'missing'}, served, /could not be loaded/],
    ['the script damaged', {[script]: (bytes) => bytes.subarray(0, bytes.length >> 1)}, served,
     /is damaged/],
    ['loading stalled', {[module]: 'stall'}, served, /stopped loading/],
    ['the page opened as a file', {}, () => `file://${path.resolve(site)}/index.html`,
     /must be served over http\(s\): run scripts\/web/],
  ];
  for (const [how, faults, url, expected] of cases) {
    await checkLoadFails(engine, site, how, {faults}, url, expected);
  }
}

// The keys that start nothing: modifiers, Tab and function keys alone.
const KEYS_THAT_START_NOTHING = ['Shift', 'Control', 'Alt', 'Meta', 'Tab', 'F1', 'F12'];

async function access(engine, site) {
  await withSession(engine, site, {}, async (s) => {
    await load(s);
    const canvas = await s.evaluate(() => {
      const c = document.getElementById('screen');
      return [c.getAttribute('role'), c.getAttribute('aria-label')];
    });
    check(canvas[0] === 'img' && /cube/.test(canvas[1]), `the canvas is ${canvas}`);
    const live = await s.evaluate(() => document.getElementById('status').getAttribute('aria-live'));
    check(live === 'polite', `the live region is ${live}`);
    // The start button has the focus once the page is ready, and Tab reaches it again
    // when the focus has gone (Firefox first passes through the document itself).
    const focused = () => s.evaluate(() => document.activeElement.id);
    check((await focused()) === 'start', `the focus is on '${await focused()}', not the start`);
    for (const key of KEYS_THAT_START_NOTHING) {
      await s.page.keyboard.press(key);
      await sleep(50);
      check((await s.state()) === 'ready', `${key} alone made the page '${await s.state()}'`);
    }
    // Tab reaches it again once the focus has gone. Firefox's driver sends Tab to the
    // page without the browser's moving of the focus; there the button's place in the
    // Tab order is what is checked.
    if (engine === 'chromium') {
      await s.evaluate(() => document.activeElement.blur());
      await s.page.keyboard.press('Tab');
      check((await focused()) === 'start', `Tab reached '${await focused()}', not the start`);
    } else {
      const order = await s.evaluate(() => document.getElementById('start').tabIndex);
      check(order === 0, `the start button's tabIndex is ${order}`);
    }
    await s.page.keyboard.press('Enter');
    await s.waitForState('running', START_TIMEOUT_MS);
    check(/running/.test((await pageText(s)).spoken), 'the live region does not say running');
    let since = await now(s);
    await s.page.keyboard.press('Escape');
    await checkEnded(s, since, 'Escape after Enter');
    check((await pageText(s)).spoken === 'The demo has ended.', 'the live region does not say ended');
    await s.evaluate(() => document.getElementById('start').focus());
    await s.page.keyboard.press(' ');
    await s.waitForState('running', START_TIMEOUT_MS);
    since = await now(s);
    await s.page.keyboard.press('Escape');
    await checkEnded(s, since, 'Escape after Space');
    checkNoConsoleErrors(s);
  });
  // Where the page may not go full screen, the End button is the mouse's way out.
  await withSession(engine, site, {noFullscreen: true}, async (s) => {
    await load(s);
    await startByClick(s);
    check(!(await s.inFullscreen()), 'full screen was entered where it is not enabled');
    await waitForFrames(s, 10, FRAMES_TIMEOUT_MS);
    const name = await s.evaluate(() => {
      const end = document.getElementById('end');
      return end.hidden ? null : end.textContent;
    });
    check(name && /End/.test(name), 'no End button shows without full screen');
    const since = await now(s);
    await s.page.click('#end');
    await checkEnded(s, since, 'the End button');
    checkNoConsoleErrors(s);
  });
}

async function touch(engine, site) {
  check(engine === 'chromium', 'only Chromium emulates a touch screen here');
  await withSession(engine, site, {touch: true}, async (s) => {
    await load(s);
    await checkReady(s, 'Tap');
    await s.page.touchscreen.tap(400, 450);
    await s.waitForState('running', START_TIMEOUT_MS);
    await waitForFrames(s, 10, FRAMES_TIMEOUT_MS);
    check((await pageText(s)).end, 'no End button shows on a touch screen');
    const box = await (await s.page.$('#end')).boundingBox();
    const since = await now(s);
    await s.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await checkEnded(s, since, 'a tap on End', 'Tap');
    checkNoConsoleErrors(s);
  });
}

async function screenshot(engine, site, out) {
  await withSession(engine, site, {}, async (s) => {
    await load(s);
    await startByClick(s);
    await waitForFrames(s, SCREENSHOT_FRAME - 1, FRAMES_TIMEOUT_MS);
    await holdProgram(s);
    await s.page.screenshot({path: out});
  });
  console.log(`wrote ${out}`);
}

const CASES = {run, builds, failure, loading, access, touch, screenshot};

// What each case runs besides node: its browser (at Debian's place), ImageMagick's
// convert for the recorder's pictures and screenshots, and for Firefox a sound server.
function subjects(engine) {
  const browser = {chromium: '/usr/bin/chromium', firefox: '/usr/bin/firefox-esr'}[engine];
  return [browser, 'convert', ...(engine === 'firefox' ? ['pulseaudio'] : [])];
}

const checkingRun = () => process.env.CI === 'true' || process.env.QUAVLIN_CHECKING_RUN === '1';

function cannotRun(caseId, reason) {
  if (checkingRun()) {
    console.error(`FAILED (${caseId}): cannot run: ${reason}`);
    return 1;
  }
  console.log(`skipped (${caseId}): ${reason}`);
  return SKIP;
}

async function main() {
  const [caseName, engine, site, extra] = process.argv.slice(2);
  if (!CASES[caseName] || !['chromium', 'firefox'].includes(engine) || !site) {
    console.error(fs.readFileSync(__filename, 'utf8').split('\n').slice(1, 37).join('\n'));
    return 2;
  }
  const caseId = `web.browser.${engine}.${caseName}`;
  // The harness is imported from the source tree, which must stay clean of bytecode.
  const needs = childProcess.spawnSync(
      process.env.QUAVLIN_PYTHON || '/usr/bin/python3',
      ['-m', 'harness.needs', caseId, ...subjects(engine)], {
        stdio: 'inherit',
        env: {...process.env, PYTHONPATH: path.join(__dirname, '..', '..'),
              PYTHONDONTWRITEBYTECODE: '1'},
      });
  if (needs.status !== 0) return needs.status;
  try {
    require.resolve('puppeteer-core');
  } catch (error) {
    return cannotRun(caseId, `puppeteer-core is not installed where NODE_PATH points ` +
                             `(${process.env.NODE_PATH}; scripts/test installs it)`);
  }
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    return cannotRun(caseId, `the page is not built in ${site} (scripts/test builds it)`);
  }
  ({Failure, check, sleep, withSession} = require('./page_session'));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quavlin-browser-'));
  try {
    await CASES[caseName](engine, site, extra || work, work);
  } finally {
    fs.rmSync(work, {recursive: true, force: true});
  }
  return 0;
}

main().then((status) => process.exit(status), (error) => {
  console.error(`FAILED: ${Failure && error instanceof Failure ? error.message : error.stack}`);
  process.exit(1);
});
