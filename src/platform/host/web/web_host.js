// The page's side of the web host (web_host.cpp): its state, the start screen, the
// canvas, full screen and Web Audio. The page (index.html) holds the elements: the
// canvas #screen, and #overlay with #title, #message and #hint over it.

mergeInto(LibraryManager.library, {
  $QuavlinPage: {
    context2d: null,
    audio: null,
    element: function(id) { return document.getElementById(id); },

    setState: function(state) { document.body.dataset.state = state; },

    say: function(title, message, hint) {
      QuavlinPage.element('title').textContent = title;
      QuavlinPage.element('message').textContent = message;
      QuavlinPage.element('hint').textContent = hint;
    },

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

    // Refused full screen (a browser setting, a frame that does not allow it) leaves the
    // demo running in the page.
    enterFullscreen: function() {
      var root = document.documentElement;
      QuavlinPage.fullscreenWanted = true;
      if (!root.requestFullscreen || document.fullscreenElement) return;
      try {
        root.requestFullscreen({navigationUI: 'hide'}).then(function() {
          if (!QuavlinPage.fullscreenWanted) QuavlinPage.leaveFullscreen();
        }, function() {});
      } catch (e) {
      }
    },

    leaveFullscreen: function() {
      QuavlinPage.fullscreenWanted = false;
      if (document.fullscreenElement && document.exitFullscreen) {
        document.exitFullscreen().catch(function() {});
      }
    },
  },

  quavlin_web_wait_for_start__deps: ['$QuavlinPage'],
  quavlin_web_wait_for_start: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var first = !document.body.dataset.state || document.body.dataset.state === 'loading';
      if (first) {
        QuavlinPage.setState('ready');
        QuavlinPage.say('Quavlin', '', 'Click to start');
      }
      var start = function(event) {
        // After a run, the Escape that ended it (or its repeats) must not start the next.
        if (event.type === 'keydown' && (event.repeat || (!first && event.key === 'Escape'))) {
          return;
        }
        document.removeEventListener('click', start);
        document.removeEventListener('keydown', start);
        QuavlinPage.startAudio();
        QuavlinPage.enterFullscreen();
        QuavlinPage.setState('running');
        wakeUp();
      };
      document.addEventListener('click', start);
      document.addEventListener('keydown', start);
    });
  },

  quavlin_web_finish__deps: ['$QuavlinPage'],
  quavlin_web_finish: function(failed) {
    if (failed) {
      // The error itself is on the page already (quavlin_web_show_error).
      QuavlinPage.element('hint').textContent = 'Click to run it again';
      QuavlinPage.setState('failed');
    } else {
      QuavlinPage.say('Quavlin', 'The demo has ended.', 'Click to run it again');
      QuavlinPage.setState('ended');
    }
  },

  quavlin_web_take_display__deps: ['$QuavlinPage'],
  quavlin_web_take_display: function(width, height) {
    var canvas = QuavlinPage.element('screen');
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
  // animation frame: one frame per refresh of the display, as with vertical sync.
  quavlin_web_present__deps: ['$QuavlinPage'],
  quavlin_web_present: function(rgba, width, height) {
    return Asyncify.handleSleep(function(wakeUp) {
      var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      QuavlinPage.context2d.putImageData(new ImageData(pixels, width, height), 0, 0);
      requestAnimationFrame(function() { wakeUp(); });
    });
  },

  quavlin_web_give_back_display__deps: ['$QuavlinPage'],
  quavlin_web_give_back_display: function() {
    QuavlinPage.leaveFullscreen();
  },

  // Returns when the tone has ended, or after its time where there is no sound to play
  // it on; a sound device that stops taking samples holds it up no more than 100 ms.
  quavlin_web_play_tone__deps: ['$QuavlinPage'],
  quavlin_web_play_tone: function(samples, count, sampleRate, ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var audio = QuavlinPage.audio;
      if (!audio || audio.state !== 'running' || count === 0) {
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

  quavlin_web_show_error__deps: ['$QuavlinPage'],
  quavlin_web_show_error: function(title, text) {
    QuavlinPage.say(UTF8ToString(title), UTF8ToString(text), '');
  },
});
