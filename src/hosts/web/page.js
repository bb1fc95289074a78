// The page around the program: settings from the address, the canvas, the
// key panel, the gamepads, the pause, fullscreen, sharing, the captures and
// the recorder they go to, starting again, and the service worker that keeps
// the site for offline use.
//
// A shared flight is the key script of the flight, compressed with raw
// DEFLATE (RFC 1951) and written in base64url without padding (RFC 4648,
// section 5), after "#keys=" in the page's address.
(function () {
  'use strict';
  var kWidth = 640, kHeight = 350;
  var params = new URLSearchParams(location.search);
  var canvas = document.getElementById('screen');
  var messageLine = document.getElementById('message');
  var restartBox = document.getElementById('restart');
  var panel = document.getElementById('panel');
  var pausedNote = document.getElementById('paused');
  var titleHint = document.getElementById('hint');
  var restartClicked = false;
  // The site has files beside the page (index.wasm, the icons, the
  // manifest) and a note for when it is opened from disk; the single file
  // orbilux.html has neither.
  var diskNote = document.getElementById('disk');
  var isSite = diskNote !== null;
  var fromDisk = location.protocol === 'file:';

  // The picture goes to the canvas with putImageData of the rectangle that
  // changed. The canvas is desynchronized: its updates reach the screen
  // without a new frame of the whole page, which about halves the renderer's
  // work per picture (bench/web_bench.mjs measures it against an ordinary
  // canvas and against WebGL, put in place through window.orbiluxPresenter).
  // When the retrace rate comes from the display, the program presents in
  // the display's frames (requestAnimationFrame), one picture a frame, and
  // each is drawn at once. Otherwise the display shows no more pictures than
  // its own refresh rate: a second picture within one of its frames is held
  // back and goes with the next one (or on its own once that frame is over),
  // so that no work is done for a picture never seen.
  function canvasPresenter(target) {
    var context = target.getContext('2d', { alpha: false, desynchronized: true });
    var picture = null;
    var lastSlot = -1;     // the display frame the last picture went to
    var held = null;       // [left, top, right, bottom] held back
    var heldTimer = 0;
    function slotNow() { return Math.floor(performance.now() / page.displayFrameMs); }
    function draw(rect) {
      context.putImageData(picture, 0, 0, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
      lastSlot = page.displayFrameMs > 0 ? slotNow() : -1;
      ++page.pictures;
    }
    function drawHeld() {
      heldTimer = 0;
      var rect = held;
      held = null;
      if (rect !== null) draw(rect);
    }
    return {
      put: function (memory, rgba, x, y, width, height) {
        // The program's memory grows into a new buffer: the picture is then
        // seen through that one.
        // So does the CRT look drawn by the program, a picture of its own size.
        var pictureWidth = page.pictureWidth, pictureHeight = page.pictureHeight;
        if (picture === null || picture.data.buffer !== memory || picture.data.byteOffset !== rgba ||
            picture.width !== pictureWidth || picture.height !== pictureHeight) {
          picture = new ImageData(
              new Uint8ClampedArray(memory, rgba, pictureWidth * pictureHeight * 4),
              pictureWidth, pictureHeight);
        }
        var rect = [x, y, x + width, y + height];
        if (held !== null) {
          rect = [Math.min(rect[0], held[0]), Math.min(rect[1], held[1]),
                  Math.max(rect[2], held[2]), Math.max(rect[3], held[3])];
          held = null;
        }
        if (page.inAnimationFrames || page.displayFrameMs <= 0 || slotNow() !== lastSlot) {
          clearTimeout(heldTimer);
          heldTimer = 0;
          draw(rect);
          return;
        }
        held = rect;
        if (heldTimer === 0) heldTimer = setTimeout(drawHeld, page.displayFrameMs);
      },
    };
  }
  var presenter = (window.orbiluxPresenter || canvasPresenter)(canvas, kWidth, kHeight);

  // A line over the foot of the picture: an error (in red) stays until the
  // next message or a click on it that selects nothing; a notice goes by
  // itself.
  var kNoticeMs = 5000;
  var noticeTimer = 0;
  function showMessage(text, notice) {
    clearTimeout(noticeTimer);
    messageLine.textContent = text;
    messageLine.classList.toggle('error', !notice);
    if (notice) noticeTimer = setTimeout(function () { messageLine.textContent = ''; }, kNoticeMs);
  }
  function showNotice(text) { showMessage(text, true); }
  messageLine.addEventListener('click', function () {
    if (String(window.getSelection()) === '') showMessage('');
  });

  // Whether the browser draws with a GPU: its WebGL renderer is not one of
  // the software rasterisers.
  function compositsOnGpu() {
    try {
      var gl = document.createElement('canvas').getContext('webgl');
      if (!gl) return false;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      return !/SwiftShader|llvmpipe|softpipe|Software/i.test(name);
    } catch (error) {
      return false;
    }
  }

  // The browser tells of a gamepad once it is first used (gamepadconnected);
  // until then it has none to give, and none is read.
  var padsSeen = false;
  window.addEventListener('gamepadconnected', function () { padsSeen = true; });

  var page = Module.orbilux = {
    query: location.search,  // ?refresh=, ?test, ?frames=: the program reads them (page_query.h)
    displayHz: 0,  // the display's refresh rate; 0: not measured
    displayFrameMs: 0,  // 0 until measured, and in the test mode: every picture drawn
    inAnimationFrames: false,  // the program presents in the display's frames
    pictures: 0,        // drawn on the canvas so far
    pictureWidth: kWidth, pictureHeight: kHeight,  // the canvas's pixels
    // The CRT look asked for (?look=crt, the CRT button, Shift+F11), on the
    // soft monitor (?monitor=soft) or the crisp one, and what it gave:
    // rows a line (0 while sharp) and the shade of white on each row.
    look: { crt: params.get('look') === 'crt', soft: params.get('monitor') === 'soft',
            rows: 0, shades: [],
            // How: the overlay the browser multiplies by, where it composits on
            // a GPU, else the rows drawn by the program into the canvas.
            path: window.orbiluxLookPath || (compositsOnGpu() ? 'overlay' : 'program') },
    // The program's functions (Module._orbilux_*) are there from the start,
    // but one called before the program is instantiated throws: nothing
    // calls them before this is true.
    ready: false,
    // The address's fragment: a link ("#keys=DATA") the program reads as
    // --keys reads one (page_link.h).
    fragment: location.hash,
    putPicture: function (rgba, x, y, width, height) {
      presenter.put(HEAPU8.buffer, rgba, x, y, width, height);
    },
    showMessage: showMessage,
    showNotice: showNotice,
    captures: null,  // the captures' program, once loaded
    // The picture shown, as colour indices, into the captures' program.
    handOverPage: function (indices) {
      var captures = page.captures;
      captures.HEAPU8.set(HEAPU8.subarray(indices, indices + kWidth * kHeight),
                          captures._orbilux_capture_page());
    },
    askForCapture: function (picture) {
      capture(picture ? '_orbilux_save_picture' : '_orbilux_toggle_recording');
    },
    // A recording's pictures, from the program (capture_link.cpp), go to the
    // recorder chosen before it started: a video of the browser's encoders
    // (video.js), or the captures' program's GIF. Clock times in
    // nanoseconds; `hz`: the run's retraces a second.
    recordingStart: function (nanos, virtualClock, hz) {
      if (recordAs === 'gif') {
        page.captures._orbilux_capture_start(nanos, virtualClock);
        return;
      }
      var format = recordAs;
      video = OrbiluxVideo.record(format, hz, askedRate(), !virtualClock, page.captures,
                                  function (blob, why, notice) {
        if (!blob) {
          showMessage('The recording cannot be saved: ' + why);
          return;
        }
        offerFile(blob, format);
        if (notice) showNotice(notice);
      });
      showRecording(true);
      video.present(nanos);
    },
    recordingPresent: function (nanos) {
      if (video === null) return page.captures._orbilux_capture_present(nanos);
      if (video.present(nanos)) return 1;
      stopVideo(nanos);
      return 0;
    },
    recordingStop: function (nanos) {
      if (video === null) page.captures._orbilux_capture_stop(nanos);
      else stopVideo(nanos);
    },
    // The recording's encoder has fallen behind (a run on the virtual clock
    // then waits for it).
    recordingBusy: function () { return video !== null && video.busy(); },
    offerRestart: function (offered) {
      restartBox.hidden = !offered;
      restartClicked = false;
      if (offered) restartBox.querySelector('button').focus();
      else canvas.focus();
    },
    // The browser's gamepads with the standard layout, which the program
    // reads once a frame while the page shows: for each pad up to `count`,
    // by its index, its buttons held as bits by their index (at `buttons`,
    // 32 bits a pad) and its first four axes (at `axes`, four floats a pad).
    // Gives the pads found as bits by their index.
    readGamepads: function (buttons, axes, count) {
      if (!padsSeen) return 0;
      var pads = [];
      try {
        pads = (navigator.getGamepads && navigator.getGamepads()) || [];
      } catch (error) {
        // A page the browser gives no gamepads to has none.
      }
      var found = 0;
      for (var i = 0; i < count && i < pads.length; ++i) {
        var pad = pads[i];
        if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
        found |= 1 << i;
        var held = 0;
        for (var b = 0; b < pad.buttons.length && b < 32; ++b) {
          if (pad.buttons[b].pressed) held |= 1 << b;
        }
        HEAPU32[(buttons >> 2) + i] = held >>> 0;
        for (var a = 0; a < 4; ++a) {
          HEAPF32[(axes >> 2) + i * 4 + a] = a < pad.axes.length ? pad.axes[a] : 0;
        }
      }
      return found;
    },
    // A pad's Start paused the demo: the page says so beside the picture,
    // which stays as the PC shows it.
    showPaused: function (paused) { pausedNote.hidden = !paused; },
    // The title screen waits for its key: on a touch screen a line under
    // the picture says that a tap starts (the style sheet shows it there
    // only).
    showTitleHint: function (shown) { titleHint.hidden = !shown; },
    // ?video-rate=N, as the program read it (as --video-rate): the frames a
    // second of the choices "at 60 fps", which then read "at N fps",
    // and of the test mode's videos; the choice starts at that rate.
    videoRate: 0,
    useVideoRate: function (rate) {
      page.videoRate = rate;
      formatChoice.querySelectorAll('option[value$="-rate"]').forEach(function (option) {
        option.textContent = option.textContent.replace(/ \d+ /, ' ' + rate + ' ');
      });
      formatChoice.value = (/^webm/.test(formatChoice.value) ? 'webm' : 'mp4') + '-rate';
    },
    takeRestartClick: function () {
      var clicked = restartClicked;
      restartClicked = false;
      return clicked;
    },
  };
  Module.canvas = canvas;
  Module.onRuntimeInitialized = function () {
    page.ready = true;
    if (page.look.crt) layout();
  };
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };
  // The program stopped (out of memory, or a fault of its own): the page
  // says so instead of standing still.
  Module.onAbort = function (what) {
    var reason = /OOM/.test(String(what)) ? 'it ran out of memory' : String(what);
    showMessage('The demo has stopped: ' + reason + '. Reload the page to fly again.');
    restartBox.hidden = true;
  };

  // Captures: the captures' program (capture.js and capture.wasm; for the
  // single file, capture.single.js beside it, with its wasm inside, which a
  // page opened from disk can load) is loaded when one is first asked for; it
  // hands over a picture, or a recording in parts, and the page offers the
  // file named for the local date and time, as the native program names its
  // captures (orbilux-2026-12-22-14-03-07.png): to the share sheet where the
  // browser shares files, else as a download.
  var recordButton = document.getElementById('record');
  var recordingParts = [];
  var capturesLoading = null;
  var captureHooks = {
    savePicture: function (png) { offerFile(new Blob([png], { type: 'image/png' }), 'png'); },
    recordingStarted: function () { showRecording(true); },
    recordingPart: function (bytes) { recordingParts.push(bytes); },
    recordingEnded: function (why) {
      var parts = recordingParts;
      recordingParts = [];
      showRecording(false);
      if (why) showMessage('The recording cannot be saved: ' + why);
      else offerFile(new Blob(parts, { type: 'image/gif' }), 'gif');
    },
    showNotice: showNotice,
  };
  // Loads the script `src` once it is asked for (beside the page); rejects
  // with `missing` where it cannot be.
  function loadScript(src, missing) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = function () { reject(new Error(missing)); };
      document.head.appendChild(script);
    });
  }
  function loadCaptures() {
    if (capturesLoading === null) {
      capturesLoading = (typeof OrbiluxCaptures === 'function' ? Promise.resolve()
        : isSite ? loadScript('capture.js', 'capture.js cannot be loaded')
        : loadScript('capture.single.js',
                     'they are not inside this file but in capture.single.js, which is not beside it')
      ).then(function () {
        return OrbiluxCaptures({ page: captureHooks });
      }).then(function (captures) {
        page.captures = captures;
      }, function (error) {
        capturesLoading = null;
        throw error;
      });
    }
    return capturesLoading;
  }
  // Recordings: the format the next one is made in. The choice beside
  // Record (in the test mode ?record=webm or mp4) asks for a video; the
  // encoders and the muxer (video.js, beside the page or the single file) are
  // loaded for the first, and where the browser cannot encode the format
  // asked for, the recording is a GIF, and the page says so.
  var formatChoice = document.getElementById('format');
  var kFormatKept = 'orbilux-record-format';
  // (The page's class "encoders" shows the choice, set before the first
  // picture.)
  var hasEncoders = document.documentElement.classList.contains('encoders');
  var recordAs = 'gif';
  var video = null;  // the video recording going on (video.js's)
  var videoLoading = null;
  try {
    var kept = localStorage.getItem(kFormatKept);
    if (hasEncoders && kept && formatChoice.querySelector('option[value="' + kept + '"]')) {
      formatChoice.value = kept;
    }
  } catch (error) {
    // Storage refused (a page opened from disk, a private window): the
    // choice is not kept.
  }
  formatChoice.addEventListener('change', function () {
    try {
      localStorage.setItem(kFormatKept, formatChoice.value);
    } catch (error) {
      // As above.
    }
    canvas.focus();
  });
  function askedFormat() {
    if (params.has('test')) return params.get('record') || 'gif';
    return hasEncoders ? formatChoice.value.replace('-rate', '') : 'gif';
  }
  // A video's frames a second; 0: the run's own.
  function askedRate() {
    if (params.has('test')) return page.videoRate;
    return /-rate$/.test(formatChoice.value) ? page.videoRate || 60 : 0;
  }
  function loadRecorder() {
    var asked = askedFormat();
    if (asked === 'gif') {
      recordAs = 'gif';
      return Promise.resolve();
    }
    if (videoLoading === null) {
      videoLoading = hasEncoders ? loadScript('video.js', 'video.js cannot be loaded')
        : Promise.reject(new Error('this browser has no video encoders'));
      videoLoading.catch(function () { videoLoading = null; });
    }
    return videoLoading.then(function () {
      return OrbiluxVideo.supported(asked, askedRate() || page.displayHz || 70);
    }).then(function (supported) {
      if (!supported) throw new Error('this browser cannot encode ' + asked.toUpperCase());
      recordAs = asked;
    }).catch(function (error) {
      recordAs = 'gif';
      showNotice('The recording is a GIF: ' + error.message + '.');
    });
  }
  function stopVideo(nanos) {
    var ending = video;
    video = null;
    showRecording(false);
    ending.stop(nanos);
  }

  // Calls the program's export `name` once the captures' program is there
  // (and for a recording to start, its recorder).
  function capture(name) {
    var ready = loadCaptures();
    var starting = recordButton.getAttribute('aria-pressed') !== 'true';
    if (name === '_orbilux_toggle_recording' && starting) {
      ready = ready.then(loadRecorder);
    }
    ready.then(function () {
      if (page.ready && typeof Module[name] === 'function') Module[name]();
    }, function (error) {
      showMessage('Captures cannot be made: ' + error.message);
    });
  }
  function captureName(extension) {
    var now = new Date();
    var two = function (n) { return String(n).padStart(2, '0'); };
    return 'orbilux-' + now.getFullYear() + '-' + two(now.getMonth() + 1) + '-' +
           two(now.getDate()) + '-' + two(now.getHours()) + '-' + two(now.getMinutes()) + '-' +
           two(now.getSeconds()) + '.' + extension;
  }
  // A capture's file: where the browser can share it (the Web Share API
  // with files, as on phones), a line over the picture offers Share (the
  // share sheet) and Save; elsewhere it is downloaded at once. The share
  // sheet needs the user's tap, which the file's line asks for.
  var offerBox = document.getElementById('offer');
  var offered = null;
  function canShareFile(file) {
    try {
      return typeof navigator.share === 'function' && typeof navigator.canShare === 'function' &&
             navigator.canShare({ files: [file] });
    } catch (error) {
      return false;
    }
  }
  function download(file) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    showNotice('Saved ' + file.name + '.');
  }
  function offerFile(blob, extension) {
    offer(new File([blob], captureName(extension), { type: blob.type }));
  }
  function offer(file) {
    if (!canShareFile(file)) {
      download(file);
      return;
    }
    offered = file;
    offerBox.querySelector('span').textContent = file.name;
    offerBox.hidden = false;
  }
  function takeOffered() {
    var file = offered;
    offered = null;
    offerBox.hidden = true;
    canvas.focus();
    return file;
  }
  document.getElementById('send').addEventListener('click', function () {
    var file = takeOffered();
    if (file === null) return;
    navigator.share({ files: [file] }).then(function () {
      showNotice('Shared ' + file.name + '.');
    }, function (error) {
      // Dismissed, the file stays offered; where it cannot be shared, it
      // is saved instead.
      if (error.name === 'AbortError') offer(file);
      else download(file);
    });
  });
  document.getElementById('save').addEventListener('click', function () {
    var file = takeOffered();
    if (file !== null) download(file);
  });
  document.getElementById('dismiss').addEventListener('click', takeOffered);
  // While a recording runs, a red dot and the time recorded so far show in
  // the corner of the picture's place.
  var recordingSign = document.getElementById('recording');
  var recordingClock = recordingSign.querySelector('span');
  var recordingSince = 0, recordingTimer = 0;
  function showRecordingTime() {
    var seconds = Math.floor((performance.now() - recordingSince) / 1000);
    recordingClock.textContent =
        Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
  }
  function showRecording(recording) {
    recordButton.textContent = recording ? 'Stop' : 'Record';
    recordButton.setAttribute('aria-pressed', recording ? 'true' : 'false');
    clearInterval(recordingTimer);
    recordingSign.hidden = !recording;
    if (!recording) return;
    recordingSince = performance.now();
    showRecordingTime();
    recordingTimer = setInterval(showRecordingTime, 250);
  }

  // The display's refresh rate, from the animation frames of half a second;
  // 0 if there are none within a second (a hidden page has none).
  function measureDisplayHz() {
    return new Promise(function (resolve) {
      setTimeout(function () { resolve(0); }, 1000);
      var times = [];
      function step(time) {
        times.push(time);
        if (times.length < 32) {
          requestAnimationFrame(step);
          return;
        }
        // The typical gap tells how many frames the whole span holds (a
        // frame the browser skipped is a gap twice as long); the span over
        // them gives the rate, to a thousandth of a hertz. The browser's
        // clock is coarse (a tenth of a millisecond): a rate within 0.05% of
        // a whole number is that number (59.94 stays 59.94).
        var gaps = [];
        for (var i = 1; i < times.length; ++i) gaps.push(times[i] - times[i - 1]);
        gaps.sort(function (a, b) { return a - b; });
        var span = times[times.length - 1] - times[0];
        var frames = Math.round(span / gaps[gaps.length >> 1]);
        var hz = Math.round(frames * 1e6 / span) / 1000;
        if (Math.abs(hz - Math.round(hz)) <= hz * 5e-4) hz = Math.round(hz);
        resolve(hz >= 1 && hz <= 1000 ? hz : 0);
      }
      requestAnimationFrame(step);
    });
  }

  // The display is measured for the retrace rate, and to hold back
  // pictures it would not show (in the test mode only for ?refresh=display:
  // its run is on a virtual clock, at 70 Hz unless asked otherwise, and it
  // draws every picture).
  async function measureDisplay() {
    var asked = params.get('refresh');
    var test = params.has('test');
    var followDisplay = asked === 'display' || asked === 'host';
    page.displayHz = !test || followDisplay ? await measureDisplayHz() : 0;
    if (!test && page.displayHz > 0) page.displayFrameMs = 1000 / page.displayHz;
  }

  // The test mode's recording of the run (?test&record) starts with its
  // first picture: the captures' program is loaded before.
  function loadCapturesForTest() {
    if (!params.has('test') || !params.has('record')) return Promise.resolve();
    return loadCaptures().then(loadRecorder).catch(function (error) {
      showMessage('Captures cannot be made: ' + error.message);
    });
  }

  Module.preRun = [function () {
    addRunDependency('page');
    Promise.all([measureDisplay(), loadCapturesForTest()]).then(function () {
      removeRunDependency('page');
    });
  }];

  // The site has the program twice: index.simd.wasm finds what changed with
  // WebAssembly's SIMD, index.wasm without, for a browser that has none. A
  // module of one SIMD function tells which this browser runs.
  var kSimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0,
                                   10, 8, 1, 6, 0, 65, 0, 253, 15, 11]);
  if (isSite && WebAssembly.validate(kSimdProbe)) {
    Module.locateFile = function (path, prefix) {
      return prefix + (path === 'index.wasm' ? 'index.simd.wasm' : path);
    };
  }

  // The page opened from disk cannot load index.wasm beside it: it says so
  // and what to do instead (a server for this machine alone), does not try,
  // and hides the bar's buttons, which would have no demo to act on.
  if (fromDisk && isSite) {
    var folder = decodeURIComponent(location.pathname.replace(/[^/]*$/, ''))
        .replace(/^\/([A-Za-z]:)/, '$1');  // file:///C:/... is C:/... on Windows
    document.getElementById('serve').textContent =
        'python3 -m http.server --bind 127.0.0.1 --directory \'' + folder + '\' 8000';
    diskNote.hidden = false;
    document.getElementById('bar').hidden = true;
    Module.instantiateWasm = function () { return {}; };  // never instantiated
  }

  // The style sheet shows the picture at 4:3, as large as its place allows
  // (a browser without container units gets the same from here). At twice
  // its size or more it is drawn with sharp pixels (nearest neighbour);
  // smaller, smoothly.
  var stage = document.getElementById('stage');
  var sizedByStyle = window.CSS && CSS.supports('width', '1cqw');
  var beams = document.getElementById('beams');
  var lookButton = document.getElementById('look');
  var firstSoft = page.look.soft;
  var saidTooSmall = false;
  // The CRT look: the program's module fits the picture to whole rows a
  // line in the place's device pixels and gives each row's shade, which
  // the overlay holds a row each and the browser multiplies the picture by
  // (mix-blend-mode, on the GPU where the browser composits there), in the
  // stage's place (not the canvas's, which it sizes). False where the look
  // is not asked for or does not fit; not while zoomed to 80 columns, nor on
  // a page without the program (the benchmark's replay).
  var lookSized = false;  // the canvas sized here rather than by the style sheet
  function layoutLook(ratio) {
    var look = page.look;
    look.rows = 0;
    look.shades = [];
    if (!look.crt || !page.ready || document.documentElement.classList.contains('zoomed') ||
        typeof Module._orbilux_crt_fit !== 'function') {
      return false;
    }
    var fit = Module._orbilux_crt_fit(Math.floor(stage.clientWidth * ratio),
                                      Math.floor(stage.clientHeight * ratio),
                                      look.soft ? 1 : 0) >> 2;
    var rows = HEAP32[fit];
    if (rows < 2) {
      if (!saidTooSmall) {
        showNotice('The picture is too small for the CRT look (it needs 700 rows): shown sharp');
      }
      saidTooSmall = true;
      return false;
    }
    saidTooSmall = false;
    look.rows = rows;
    for (var r = 0; r < rows; ++r) look.shades.push(HEAP32[fit + 3 + r]);
    var cssWidth = HEAP32[fit + 1] / ratio, cssHeight = HEAP32[fit + 2] / ratio;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    lookSized = true;
    if (look.path === 'program') {
      drawnBy(HEAP32[fit + 1], rows);
      return false;
    }
    // The overlay: a picture of the picture's size in device pixels, a shade
    // a row, over the canvas.
    var rowsImage = document.createElement('canvas');
    rowsImage.width = HEAP32[fit + 1];
    rowsImage.height = rows * kHeight;
    var context = rowsImage.getContext('2d');
    var image = context.createImageData(rowsImage.width, rowsImage.height);
    for (var y = 0, i = 0; y < rowsImage.height; ++y) {
      var shade = look.shades[y % rows];
      for (var x = 0; x < rowsImage.width; ++x, i += 4) {
        image.data[i] = image.data[i + 1] = image.data[i + 2] = shade;
        image.data[i + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
    beams.src = rowsImage.toDataURL('image/png');
    var at = canvas.getBoundingClientRect(), place = stage.getBoundingClientRect();
    beams.style.left = (at.left - place.left) + 'px';
    beams.style.top = (at.top - place.top) + 'px';
    beams.style.width = cssWidth + 'px';
    beams.style.height = cssHeight + 'px';
    return true;
  }
  // The canvas holds the CRT look the program draws at `width` and `rows` a
  // line (rows 0: the sharp 640x350 picture).
  var drawn = '0 0 0';
  function drawnBy(width, rows) {
    var now = width + ' ' + rows + ' ' + (page.look.soft ? 1 : 0);
    if (now === drawn || typeof Module._orbilux_crt_canvas !== 'function') return;
    drawn = now;
    page.pictureWidth = canvas.width = rows > 0 ? width : kWidth;
    page.pictureHeight = canvas.height = rows > 0 ? rows * kHeight : kHeight;
    Module._orbilux_crt_canvas(width, rows, page.look.soft ? 1 : 0);
  }
  function layout() {
    if (lookSized && sizedByStyle) canvas.style.width = canvas.style.height = '';
    lookSized = false;
    var width = canvas.clientWidth, height = canvas.clientHeight;
    if (!sizedByStyle) {
      width = stage.clientWidth;
      height = stage.clientHeight;
      if (width * 3 > height * 4) width = height * 4 / 3;
      height = width * 3 / 4;
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
    }
    var ratio = window.devicePixelRatio || 1;
    var crt = layoutLook(ratio);
    if (!crt && !(page.look.rows > 0 && page.look.path === 'program') && page.ready) drawnBy(0, 0);
    crt = crt || page.look.rows > 0;
    beams.hidden = !crt || page.look.path !== 'overlay';
    lookButton.setAttribute('aria-pressed', String(page.look.crt));
    lookButton.textContent = page.look.crt ? (page.look.soft ? 'CRT: soft' : 'CRT: crisp') : 'CRT';
    canvas.classList.toggle('sharp',
                            crt || Math.min(width * ratio / kWidth, height * ratio / kHeight) >= 2);
  }
  // Shift+F11 and the CRT button: the look on the monitor asked for, on the
  // other one, and sharp again.
  function nextLook() {
    var look = page.look;
    if (!look.crt) {
      look.crt = true;
    } else if (look.soft === firstSoft) {
      look.soft = !look.soft;
    } else {
      look.crt = false;
      look.soft = firstSoft;
    }
    saidTooSmall = false;
    layout();
  }
  lookButton.addEventListener('click', function () { nextLook(); canvas.focus(); });
  new ResizeObserver(layout).observe(sizedByStyle ? canvas : stage);
  layout();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  window.addEventListener('keydown', function (event) {
    var plainF11 = event.code === 'F11' && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (plainF11 && event.shiftKey) {
      event.preventDefault();
      nextLook();
      return;
    }
    var f11 = plainF11;
    var altEnter = (event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey &&
                   !event.ctrlKey && !event.metaKey;
    if (f11 || altEnter) {
      event.preventDefault();
      toggleFullscreen();
    }
  });

  // A tap on the picture answers the title screen's prompt, as a key would:
  // it types a space while the demo has read no key yet.
  canvas.addEventListener('click', function () {
    canvas.focus();
    if (!page.ready || !restartBox.hidden) return;
    if (UTF8ToString(Module._orbilux_recording()) !== '') return;
    document.dispatchEvent(new KeyboardEvent('keydown', {
      code: 'Space', key: ' ', bubbles: true, cancelable: true }));
  });
  // (The single file starts its program once the page has loaded.)
  if (document.readyState === 'complete') canvas.focus();
  else window.addEventListener('load', function () { canvas.focus(); });
  restartBox.querySelector('button').addEventListener('click', function () { restartClicked = true; });

  // The key panel: each button types what its key types on a keyboard, by
  // way of the same key event, and repeats while held as a keyboard does.
  var kRepeatDelay = 500, kRepeatEvery = 1000 / 10.9;
  function typeKey(button, repeat) {
    document.dispatchEvent(new KeyboardEvent('keydown', {
      code: button.dataset.code, key: button.dataset.key, repeat: repeat, bubbles: true,
      cancelable: true }));
  }
  panel.querySelectorAll('button[data-code]').forEach(function (button) {
    var timer = 0;
    function release() {
      clearTimeout(timer);
      timer = 0;
      button.classList.remove('held');
    }
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      release();
      button.classList.add('held');
      typeKey(button, false);
      timer = setTimeout(function again() {
        typeKey(button, true);
        timer = setTimeout(again, kRepeatEvery);
      }, kRepeatDelay);
    });
    ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (name) {
      button.addEventListener(name, release);
    });
    button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  });
  // Whether the panel shows is the page's class "touch-keys", set before the
  // first picture from whether the screen is a touch screen.
  var root = document.documentElement;
  var keysButton = document.getElementById('keys');
  function showPanel(show) {
    root.classList.toggle('touch-keys', show);
    keysButton.setAttribute('aria-pressed', show ? 'true' : 'false');
  }
  showPanel(root.classList.contains('touch-keys'));
  keysButton.addEventListener('click', function () {
    showPanel(!root.classList.contains('touch-keys'));
  });

  document.getElementById('picture').addEventListener('click', function () {
    capture('_orbilux_save_picture');
    canvas.focus();
  });
  recordButton.addEventListener('click', function () {
    capture('_orbilux_toggle_recording');
    canvas.focus();
  });

  // Sharing: the flight so far as a link, on the clipboard. The link opens
  // the page's own address (without its query and fragment); the single
  // file opened from disk has none others can open, so its link opens the
  // site's page where the build names the site, and says plainly where it
  // names none that it opens only this file, here. The script is packed as
  // the native --link packs it (raw DEFLATE, base64url without padding).
  function toBase64Url(bytes) {
    var binary = '';
    for (var i = 0; i < bytes.length; ++i) binary += String.fromCharCode(bytes[i]);
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  async function pack(text) {
    var stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  var siteMeta = document.querySelector('meta[name="orbilux-site"]');
  var siteAddress = siteMeta && siteMeta.content ? siteMeta.content.replace(/\/+$/, '') + '/' : '';
  function shareAddress() {
    var here = location.href.replace(/[?#].*$/, '');
    if (!fromDisk) return { address: here, said: 'The link to this flight is on the clipboard.' };
    if (siteAddress) {
      return { address: siteAddress,
               said: 'The link to this flight on ' + siteAddress + ' is on the clipboard.' };
    }
    return { address: here, only: true,
             said: 'The link on the clipboard opens only this file, on this computer: ' +
                   'others cannot open it.' };
  }
  document.getElementById('share').addEventListener('click', async function () {
    var script = page.ready ? UTF8ToString(Module._orbilux_recording()) : '';
    if (!script) {
      showNotice('Nothing to share yet: fly first.');
      return;
    }
    var where = shareAddress();
    var link = where.address + '#keys=' + toBase64Url(await pack(script));
    page.lastLink = link;
    try {
      await navigator.clipboard.writeText(link);
      showNotice(where.said);
    } catch (error) {
      // The link stays to be copied.
      showMessage(where.only ? link + ' (it opens only this file, on this computer)' : link, true);
      clearTimeout(noticeTimer);
    }
    canvas.focus();
  });

  // Links: the program reads the address's link when it starts. A link
  // pasted into the open tab, or the back button to the address before it,
  // changes only the fragment, which no browser loads a page for: the page
  // starts anew for it. So each link flown is an entry of the tab's history,
  // and going back from it returns to the title screen.
  window.addEventListener('hashchange', function () { location.reload(); });

  // Zoom: in landscape the text screen's 80 columns may fill the screen's
  // width, the page scrolled (the button, among the touch keys, shows on
  // touch screens in landscape only).
  var zoomButton = document.getElementById('zoom');
  zoomButton.addEventListener('click', function () {
    var zoomed = root.classList.toggle('zoomed');
    zoomButton.setAttribute('aria-pressed', zoomed ? 'true' : 'false');
    canvas.focus();
  });

  // Offline: the service worker keeps the site's files once the page has
  // loaded. Browsers have none for file: pages, nor outside a secure
  // context.
  if (isSite && !fromDisk && 'serviceWorker' in navigator) {
    var register = function () {
      navigator.serviceWorker.register('service_worker.js').catch(function (error) {
        console.warn('The site is not kept for offline use: ' + error.message);
      });
    };
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register);
  }
})();
