// The page's side of the web host (web_host.cpp): the start and the end of a run, the
// canvas, full screen and Web Audio. The page (index.html) holds the elements (the
// canvas #screen; #overlay with #title, #message and the #start button; the #end button)
// and QuavlinUi, which shows the page's state and reads it out.

mergeInto(LibraryManager.library, {
  $QuavlinPage: {
    context2d: null,
    audio: null,
    // Set by the End button, taken by the program's next look at its events.
    endRequested: false,

    // Browsers start sound only in answer to the user, so this runs in the click's (or
    // key's) own handler. Without Web Audio the tones are silent and still take their
    // time.
    startAudio: function() {
      if (!QuavlinPage.audio) {
        var AudioContext = window.AudioContext || window.webkitAudioContext;
        try {
          QuavlinPage.audio = AudioContext ? new AudioContext() : null;
        } catch (e) {
          QuavlinPage.audio = null;
        }
      }
      if (QuavlinPage.audio && QuavlinPage.audio.state === 'suspended') {
        QuavlinPage.audio.resume().catch(function() {});
      }
    },

    // Whether the page should be full screen: the browser grants a request some time
    // after it is made, and a run that has ended by then must not be left in it.
    fullscreenWanted: false,

    // Where full screen is not granted (not enabled for the page, a browser setting, a
    // phone that allows it only for video) the demo runs on inside the page, and the End
    // button is its way out; on a touch screen it is the only one.
    enterFullscreen: function() {
      var root = document.documentElement;
      var end = QuavlinUi.element('end');
      var touch = window.matchMedia && matchMedia('(pointer: coarse)').matches;
      QuavlinPage.fullscreenWanted = true;
      end.hidden = false;
      if (document.fullscreenElement) {
        end.hidden = !touch;
        return;
      }
      if (!document.fullscreenEnabled || !root.requestFullscreen) return;
      end.hidden = !touch;
      var refused = function() { end.hidden = !QuavlinPage.fullscreenWanted; };
      try {
        root.requestFullscreen({navigationUI: 'hide'}).then(function() {
          if (!QuavlinPage.fullscreenWanted) QuavlinPage.leaveFullscreen();
        }, refused);
      } catch (e) {
        refused();
      }
    },

    leaveFullscreen: function() {
      QuavlinPage.fullscreenWanted = false;
      if (document.fullscreenElement && document.exitFullscreen) {
        document.exitFullscreen().catch(function() {});
      }
    },

    // Keys that start nothing: modifiers and the like alone, Tab (which moves to the
    // start button), function keys and the browser's shortcuts are the visitor's own.
    startsNothing: function(event, first) {
      // After a run, the Escape that ended it (or its repeats) must not start the next.
      return event.repeat || (!first && event.key === 'Escape') || event.ctrlKey ||
             event.altKey || event.metaKey || /^F[0-9]+$/.test(event.key) ||
             /^(Tab|Shift|Control|Alt|AltGraph|Meta|OS|Super|Hyper|Fn|FnLock|CapsLock|NumLock|ScrollLock|ContextMenu|Unidentified|Dead)$/
                 .test(event.key);
    },
  },

  // The start button, a click or tap anywhere, or a key starts the run.
  quavlin_web_wait_for_start__deps: ['$QuavlinPage'],
  quavlin_web_wait_for_start: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      // Loading was given up on (index.html): what arrives late starts nothing.
      if (QuavlinUi.gaveUp) return;
      var first = document.body.dataset.state === 'loading';
      if (first) {
        QuavlinUi.element('end').addEventListener('click', function() {
          QuavlinPage.endRequested = true;
        });
        QuavlinUi.show('ready', '', QuavlinUi.press() + ' to start', 'Ready to start');
      }
      var start = function(event) {
        if (event.type === 'keydown' && QuavlinPage.startsNothing(event, first)) return;
        document.removeEventListener('click', start);
        document.removeEventListener('keydown', start);
        QuavlinPage.endRequested = false;
        QuavlinPage.startAudio();
        QuavlinPage.enterFullscreen();
        QuavlinUi.show('running', '', '', 'The demo is running. Escape ends it.');
        wakeUp();
      };
      document.addEventListener('click', start);
      document.addEventListener('keydown', start);
    });
  },

  quavlin_web_finish__deps: ['$QuavlinPage'],
  quavlin_web_finish: function(failed) {
    var again = QuavlinUi.press() + ' to run it again';
    QuavlinUi.element('end').hidden = true;
    if (failed) {
      // The error itself is on the page already (quavlin_web_show_error).
      var message = QuavlinUi.element('message').textContent;
      QuavlinUi.show('failed', message, again, 'The demo failed: ' + message);
    } else {
      QuavlinUi.show('ended', 'The demo has ended.', again, 'The demo has ended.');
    }
  },

  quavlin_web_take_end_request__deps: ['$QuavlinPage'],
  quavlin_web_take_end_request: function() {
    var requested = QuavlinPage.endRequested;
    QuavlinPage.endRequested = false;
    return requested ? 1 : 0;
  },

  quavlin_web_take_display__deps: ['$QuavlinPage'],
  quavlin_web_take_display: function(width, height) {
    var canvas = QuavlinUi.element('screen');
    if (!canvas || !canvas.getContext) return 0;
    canvas.width = width;
    canvas.height = height;
    // Opaque: the frame's pixels reach the screen as they are, with nothing to blend.
    QuavlinPage.context2d = canvas.getContext('2d', {alpha: false});
    if (!QuavlinPage.context2d) return 0;
    QuavlinPage.context2d.fillStyle = '#000';
    QuavlinPage.context2d.fillRect(0, 0, width, height);
    return 1;
  },

  // The frame goes into the canvas at once, and the program goes on at the next
  // animation frame: one frame per refresh of the display, as with vertical sync. Only
  // the changed box is put into the canvas, whose rest shows the frame already.
  quavlin_web_present__deps: ['$QuavlinPage'],
  quavlin_web_present: function(rgba, width, height, changedX, changedY, changedWidth,
                                changedHeight) {
    return Asyncify.handleSleep(function(wakeUp) {
      var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      QuavlinPage.context2d.putImageData(new ImageData(pixels, width, height), 0, 0, changedX,
                                         changedY, changedWidth, changedHeight);
      requestAnimationFrame(function() { wakeUp(); });
    });
  },

  quavlin_web_give_back_display__deps: ['$QuavlinPage'],
  quavlin_web_give_back_display: function() {
    QuavlinPage.leaveFullscreen();
  },

  // Returns when the tone has ended, or after its time where there is no sound to play
  // it on; a sound device that stops taking samples holds it up no more than 100 ms. A
  // context still starting (Firefox's wait for its device after the click) is given the
  // tone too, and plays it as soon as it runs.
  quavlin_web_play_tone__deps: ['$QuavlinPage'],
  quavlin_web_play_tone: function(samples, count, sampleRate, ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var audio = QuavlinPage.audio;
      if (!audio || audio.state === 'closed' || count === 0) {
        setTimeout(function() { wakeUp(); }, ms);
        return;
      }
      var buffer = audio.createBuffer(1, count, sampleRate);
      var channel = buffer.getChannelData(0);
      var first = samples >> 1;
      for (var i = 0; i < count; ++i) channel[i] = HEAP16[first + i] / 32768;
      var source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      var ended = false;
      var end = function() {
        if (ended) return;
        ended = true;
        source.disconnect();
        wakeUp();
      };
      source.onended = end;
      setTimeout(end, ms + 100);
      source.start();
    });
  },

  quavlin_web_show_error: function(title, text) {
    QuavlinUi.element('title').textContent = UTF8ToString(title);
    QuavlinUi.element('message').textContent = UTF8ToString(text);
  },
});
