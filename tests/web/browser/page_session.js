// The built page in a real browser: a static server for the site folder on 127.0.0.1,
// which can break chosen files as a network or a redeploy would, and Chromium or Firefox
// ESR, headless, driven by puppeteer-core, with an 800 x 600 viewport and the capture
// script (capture.js) put in front of the page's own.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

class Failure extends Error {}

// Debian's browsers; the tests download none.
const ENGINES = {
  chromium: {
    browser: 'chrome',
    executablePath: '/usr/bin/chromium',
    // This machine's network is closed: Chromium must try to reach nothing but the
    // local server. Its sandbox does not start as root.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-sync',
           '--disable-background-networking', '--disable-component-update', '--mute-audio',
           ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
  },
  firefox: {
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    args: [],
    // The driver's clicks are not the visitor's own input to Firefox, which would then
    // refuse full screen and keep the sound suspended: these grant what a real click
    // does.
    prefs: {
      'full-screen-api.allow-trusted-requests-only': false,
      'media.autoplay.default': 0,
      'media.autoplay.block-webaudio': false,
    },
  },
};
const VIEWPORT = {width: 800, height: 600};
const CAPTURE_SCRIPT = path.join(__dirname, 'capture.js');
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Serves `folder`; `faults` maps a file name to what goes wrong with it: 'drop' (the
// connection closes unanswered), 'stall' (no answer ever), 'missing' (404), or a
// function from the file's bytes to the bytes served instead.
function serve(folder, faults = {}) {
  const stalled = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1) ||
                 'index.html';
    const fault = faults[name];
    if (fault === 'drop') return request.socket.destroy();
    if (fault === 'stall') return stalled.push(response);
    const file = path.join(folder, path.normalize(name));
    if (fault === 'missing' || !file.startsWith(folder) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    let body = fs.readFileSync(file);
    if (typeof fault === 'function') body = fault(body);
    response.writeHead(200, {'Content-Type': TYPES[path.extname(name)] || 'text/plain',
                             'Content-Length': body.length});
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    server.closeAll = () => {
      for (const response of stalled) response.destroy();
      server.closeAllConnections();
      return new Promise((done) => server.close(done));
    };
    resolve(server);
  }));
}

// A sound server of the session's own with a sink that plays nothing, for Firefox, whose
// Web Audio stays suspended where there is no sound device (Chromium's headless mode has
// one of its own). Resolves to {env, stop}.
async function startSoundServer() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quavlin-pulse-'));
  const socket = path.join(folder, 'native');
  const server = childProcess.spawn('pulseaudio', [
    '-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--log-target=stderr',
    '--load=module-null-sink sink_name=quiet',
    `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
  ], {env: {...process.env, HOME: folder, PULSE_RUNTIME_PATH: folder},
      stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  server.stderr.on('data', (data) => { log += data; });
  const exited = new Promise((resolve) => server.on('close', resolve));
  const stop = async () => {
    if (server.exitCode === null && server.signalCode === null) server.kill('SIGTERM');
    await exited;
    fs.rmSync(folder, {recursive: true, force: true});
  };
  server.on('error', (error) => { log += String(error); });
  const deadline = Date.now() + 10000;
  while (!fs.existsSync(socket)) {
    if (server.exitCode !== null || server.signalCode !== null || Date.now() > deadline) {
      await stop();
      throw new Failure(`pulseaudio did not start: ${log.trim().split('\n').pop()}`);
    }
    await sleep(20);
  }
  return {env: {PULSE_SERVER: `unix:${socket}`}, stop};
}

// A browser on the served site. Options: capturedFrames (the frames capture.js keeps),
// faults (as serve takes them), touch (a touch screen: its pointer is coarse),
// noFullscreen (the page is not allowed full screen), noVectors (an engine without
// WebAssembly's vectors, whose validator refuses any module with a vector type in it).
async function openSession(engine, site, options = {}) {
  const settings = ENGINES[engine];
  check(settings, `no browser named ${engine}`);
  const server = await serve(path.resolve(site), options.faults);
  let sound = null;
  let browser;
  try {
    if (engine === 'firefox') sound = await startSoundServer();
    browser = await puppeteer.launch({
      browser: settings.browser, headless: true, executablePath: settings.executablePath,
      // A browser that stops answering fails the case well within its time.
      protocolTimeout: 30000,
      args: settings.args, env: {...process.env, ...(sound ? sound.env : {})},
      extraPrefsFirefox: settings.prefs,
    });
  } catch (error) {
    if (sound) await sound.stop();
    await server.closeAll();
    throw error;
  }
  // A tab of its own, which Firefox then has in front: it refuses full screen to a tab
  // that is not.
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewport({...VIEWPORT, hasTouch: !!options.touch});
  const capture = fs.readFileSync(CAPTURE_SCRIPT, 'utf8');
  let before = '';
  if (options.noFullscreen) {
    before += 'Object.defineProperty(Document.prototype, "fullscreenEnabled", ' +
              '{get: () => false});\n';
  }
  if (options.noVectors) {
    before += 'const validate = WebAssembly.validate;\n' +
              'WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(0x7b) && ' +
              'validate(bytes);\n';
  }
  await page.evaluateOnNewDocument(
      `${before}const CAPTURED_FRAMES = ${JSON.stringify(options.capturedFrames || [])};\n` +
      capture);

  const session = {
    engine, browser, page, server, errors,
    url: (query = '') => `http://127.0.0.1:${server.address().port}/${query}`,
    evaluate: (source, ...rest) => page.evaluate(source, ...rest),
    capture: (field) => page.evaluate((f) => window.quavlinCapture[f], field),
    state: () => page.evaluate(() => document.body.dataset.state),
    // Polls `condition` until it gives something true, which it returns; after
    // `timeoutMs`, fails with what `failure()` says. Polled from here, not in the page,
    // whose animation frames the tests may hold.
    async waitFor(condition, timeoutMs, failure) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const value = await condition();
        if (value) return value;
        if (Date.now() > deadline) throw new Failure(`${await failure()} after ${timeoutMs} ms`);
        await sleep(20);
      }
    },
    waitForState(state, timeoutMs) {
      return session.waitFor(async () => (await session.state()) === state, timeoutMs,
                             async () => `the page's state is '${await session.state()}', ` +
                                         `not '${state}',`);
    },
    inFullscreen: () => page.evaluate(() => document.fullscreenElement !== null),
    async close() {
      try {
        await browser.close();
      } finally {
        if (sound) await sound.stop();
        await server.closeAll();
      }
    },
  };
  return session;
}

// Runs `body(session)` on a fresh session and closes it on every way out.
async function withSession(engine, site, options, body) {
  const session = await openSession(engine, site, options);
  try {
    return await body(session);
  } finally {
    await session.close();
  }
}

module.exports = {ENGINES, Failure, check, sleep, withSession};
