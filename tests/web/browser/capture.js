// Put into the page before its own scripts, as a test's eyes and ears: it counts the
// frames the page puts into its canvas and keeps copies of those the test asks for, notes
// each tone the page hands Web Audio with the frame it sounded in, times the display's
// refreshes and the page's changes of state, and can hold the program at its next frame.
// Nothing in the page knows of it.
// CAPTURED_FRAMES, the frame numbers (from 1) to keep, is set in front of this script.
(function() {
  const record = {
    frames: 0,
    presentedAt: [],    // performance.now() of each frame
    renderMs: [],       // from the refresh that resumed the program to its next frame
    putMs: [],          // of that, the canvas's own taking of the frame
    pictures: {},       // frame number -> its RGBA pixels, as the canvas gives them back
    tones: [],          // {frame, sampleRate, samples (16-bit)}
    refreshes: [],      // the display's refreshes, as requestAnimationFrame sees them
    states: [],         // [state, performance.now()] at each change of the page's state
    hold: false,        // while true, the program waits at its next refresh
  };
  window.quavlinCapture = record;
  const wanted = new Set(CAPTURED_FRAMES);

  const nextRefresh = window.requestAnimationFrame.bind(window);
  let resumedAt = null;
  let held = [];
  window.requestAnimationFrame = function(callback) {
    return nextRefresh(function(time) {
      if (record.hold) {
        held.push(callback);
        return;
      }
      resumedAt = performance.now();
      callback(time);
    });
  };
  record.release = function() {
    record.hold = false;
    const waiting = held;
    held = [];
    for (const callback of waiting) window.requestAnimationFrame(callback);
  };
  const countRefresh = function(time) {
    record.refreshes.push(time);
    nextRefresh(countRefresh);
  };
  nextRefresh(countRefresh);

  new MutationObserver(function() {
    record.states.push([document.body.dataset.state, performance.now()]);
  }).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-state']});

  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(image, ...rest) {
    const before = performance.now();
    putImageData.call(this, image, ...rest);
    const now = performance.now();
    record.putMs.push(now - before);
    record.frames += 1;
    record.presentedAt.push(now);
    if (resumedAt !== null) record.renderMs.push(now - resumedAt);
    resumedAt = null;
    if (wanted.has(record.frames)) {
      record.pictures[record.frames] =
          this.getImageData(0, 0, this.canvas.width, this.canvas.height).data;
    }
  };

  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...rest) {
    const buffer = this.buffer;
    record.tones.push({
      frame: record.frames + 1,
      sampleRate: buffer.sampleRate,
      samples: Array.from(buffer.getChannelData(0), (value) => Math.round(value * 32768)),
    });
    return start.apply(this, rest);
  };

  // A kept frame as the hex SHA-256 of its RGB bytes (alpha left out, and null if any
  // pixel is not opaque), for the test to compare with the recorder's.
  record.digest = async function(frame) {
    const rgba = record.pictures[frame];
    if (!rgba) return undefined;
    const rgb = new Uint8Array(rgba.length / 4 * 3);
    for (let i = 0, o = 0; i < rgba.length; i += 4) {
      if (rgba[i + 3] !== 255) return null;
      rgb[o++] = rgba[i];
      rgb[o++] = rgba[i + 1];
      rgb[o++] = rgba[i + 2];
    }
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', rgb));
    return Array.from(hash, (byte) => byte.toString(16).padStart(2, '0')).join('');
  };
})();
