// The page side of the web build: the data folder in IndexedDB (store.js), saves after writes,
// sound after the first touch, files handed over as downloads, the back button, the page's own
// screens (index.html's slatePage), and what a test or a benchmark reads (Module.slate).
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var DATA = '/data';  // sdl::Desktop::PrefPath names the same folder
  var page = typeof slatePage !== 'undefined' ? slatePage : null;
  var state = Module.slate = { frames: 0, firstFrameMs: 0, failed: '', syncing: false, syncs: 0,
                               syncError: '', refused: false, elsewhere: false, persisted: false,
                               downloads: [], backs: 0 };

  var store = Module.slateStore;
  // Saves: one at a time, a short while after the frame that wrote (strokes come in bursts),
  // and at once when the page is hidden or closed; whatever was written meanwhile follows.
  // After a failure the next try waits a few seconds (or for the page to be hidden).
  var DELAY_MS = 250, RETRY_MS = 5000, timer = 0, retryAt = 0;
  var broughtOver = false;  // the earlier builds' store, dropped once its files are saved here
  function sync() {
    clearTimeout(timer);
    timer = 0;
    if (state.syncing || state.refused || !store.pending()) return;
    state.syncing = true;
    store.save(function (err) {
      state.syncing = false;
      if (err) {
        state.syncError = String(err);
        retryAt = performance.now() + RETRY_MS;
        storageProblem(err);
      } else {
        state.syncs++;
        state.syncError = '';
        retryAt = 0;
        storageTold = false;
        if (broughtOver) {
          broughtOver = false;
          indexedDB.deleteDatabase(DATA);
        }
      }
      later();  // what was written meanwhile, or the same again after a failure
    });
  }
  function later() {
    if (timer || state.syncing || !store.pending()) return;
    timer = setTimeout(sync, Math.max(DELAY_MS, retryAt - performance.now()));
  }
  Object.defineProperty(state, 'dirty', { get: function () { return store.pending(); } });
  Object.defineProperty(state, 'bytesSaved', { get: function () { return store.written(); } });

  // The drawing stays in memory; the person is told once, in the app's notice (ui::Notice),
  // at the first frame when the program is not drawing yet.
  var storageTold = false, news = [];
  function tell(text) {
    if (state.frames > 0) Module.ccall('slate_notice', null, ['string'], [text]);
    else news.push(text);
  }
  function storageProblem(err) {
    console.warn('tallyhop-slate: the browser\'s storage did not take the data folder: ' + err);
    if (storageTold) return;
    storageTold = true;
    var full = err && (err.name === 'QuotaExceededError' || /quota/i.test(String(err)));
    tell(full ? 'The browser\'s storage is full: new drawings go when the page closes.'
              : 'This browser keeps no drawings here: they go when the page closes.');
  }

  // Drawings kept by the earlier builds, in the browser's whole-file store under the same
  // folder's name, come over once when the piece store is still empty.
  function bringOver(callback) {
    if (typeof IDBFS === 'undefined' || FS.readdir(DATA).length > 2) return callback();
    var old = '/earlier-data';
    FS.mkdir(old);
    FS.mount(IDBFS, {}, old);
    IDBFS.getDB = (function (getDB) {  // its database is named after the folder it served
      return function (name, cb) { return getDB(name === old ? DATA : name, cb); };
    })(IDBFS.getDB);
    FS.syncfs(true, function (err) {
      function copy(from, to) {
        FS.readdir(from).forEach(function (n) {
          if (n === '.' || n === '..') return;
          var a = from + '/' + n, b = to + '/' + n;
          if (FS.isDir(FS.stat(a).mode)) {
            FS.mkdir(b);
            copy(a, b);
          } else {
            FS.writeFile(b, FS.readFile(a));
          }
        });
      }
      if (!err) {
        copy(old, DATA);
        broughtOver = true;
      }
      FS.unmount(old);
      callback();
    });
  }

  Module.onRuntimeInitialized = function () { state.mainMs = performance.now(); };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // One tab keeps the drawings: a second one on the same site draws but saves nothing, so it
    // never overwrites the first one's strokes. The lock lasts as long as its page.
    if (navigator.locks && navigator.locks.request) {
      addRunDependency('slate-lock');
      navigator.locks.request('tallyhop-slate-data', { ifAvailable: true }, function (lock) {
        if (!lock) {
          state.elsewhere = state.refused = true;
          tell('The slate is open in another tab');
        }
        removeRunDependency('slate-lock');
        return lock ? new Promise(function () {}) : null;
      });
    }
    addRunDependency('slate-store');
    store.load(DATA, function (err) {
      if (err) {
        state.syncError = String(err);
        state.refused = true;  // no store to save to: the data folder lives in memory this time
        storageProblem(err);
        removeRunDependency('slate-store');
        return;
      }
      bringOver(function () { removeRunDependency('slate-store'); });
    });
    // Asked once: a browser may then keep the drawings when it is short of room.
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (kept) { state.persisted = kept; }, function () {});
    }
  });

  // The edges the device keeps for itself (a notch, rounded corners: env(safe-area-inset-*))
  // and what the browser's own bars cover of the page (the visual viewport), in the canvas's
  // pixels, handed to the program whenever they change; it lays its controls clear of them.
  var probe = null, insetsSent = '';
  function sendInsets() {
    if (!state.frames || !Module.ccall) return;
    if (!probe) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;left:0;top:0;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(probe);
    }
    var cs = getComputedStyle(probe), canvas = document.getElementById('canvas');
    var px = function (v) { return parseFloat(v) || 0; };
    var l = px(cs.paddingLeft), t = px(cs.paddingTop), r = px(cs.paddingRight), b = px(cs.paddingBottom);
    var vv = window.visualViewport;
    if (vv) {
      t = Math.max(t, vv.offsetTop);
      b = Math.max(b, window.innerHeight - vv.offsetTop - vv.height);
    }
    var scale = canvas && canvas.clientWidth ? canvas.width / canvas.clientWidth : 1;
    var key = [l, t, r, b, scale].join(' ');
    if (key === insetsSent) return;
    insetsSent = key;
    Module.ccall('slate_safe_area', null, ['number', 'number', 'number', 'number'],
                 [l * scale, t * scale, r * scale, b * scale]);
  }
  window.addEventListener('resize', sendInsets);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', sendInsets);

  // Called by engine::FrameLoop after every frame (-1: the program has ended).
  Module.slateFrameDone = function (n) {
    if (n === 1) {
      state.firstFrameMs = performance.now();
      if (page) page.show(null);
    }
    if (n > 0) state.frames = n;
    if (n === 1 || n % 30 === 0) sendInsets();  // env() may change with no resize event
    if (n > 0 && news.length) news.splice(0).forEach(tell);
    if (n < 0) sync();
    else later();
    // The program has ended (its quit question): a clear screen, not a frozen picture.
    if (n < 0 && page) page.show('closed');
  };
  Module.slateFailed = function (what) {
    state.failed = what;
    if (page) page.problem('stopped', what);
    else document.title = 'tallyhop-slate failed';
  };

  // A finished file from the program (services::FileHandover): the share sheet where the
  // device shares files, else a download. The answer says what became of it.
  Module.slateOffer = function (id, path, mime) {
    var name = path.split('/').pop();
    // In English with the name as {1} and what failed as {2}; the program shows it translated
    // (services::FileHandover, which lists these sentences).
    function answer(pattern, detail) {
      Module.ccall('slate_handover_done', null, ['number', 'string', 'string', 'string'],
                   [id, pattern, name, detail || '']);
    }
    var blob;
    try {
      blob = new Blob([FS.readFile(path)], { type: mime });
      FS.unlink(path);
    } catch (e) {
      answer('It could not be saved: cannot read "{1}" ({2})', String(e));
      return;
    }
    function download() {
      var url = URL.createObjectURL(blob), a = document.createElement('a');
      a.href = url;
      a.download = name;
      a.style.display = 'none';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      state.downloads.push(name);
      answer('Downloaded "{1}".');
    }
    var file = typeof File === 'function' ? new File([blob], name, { type: mime }) : null;
    if (file && navigator.share && navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: name }).then(function () {
        answer('Shared "{1}".');
      }, function (e) {
        if (e && e.name === 'AbortError') answer('Not saved: the share was cancelled.');
        else download();  // no share at this moment (no gesture left, say): the download still works
      });
      return;
    }
    download();
  };

  // The phone's back button is the app's back key: an entry of our own stays on top of the
  // page's history, and going back from it is turned into the key. It is put back at the next
  // touch or key (browsers skip entries made without one, until the page is touched).
  function holdHistory() {
    if (!history.state || !history.state.slate) history.pushState({ slate: 1 }, '');
  }
  window.addEventListener('popstate', function () {
    if (state.frames > 0 && Module.ccall) Module.ccall('slate_back_key', null, [], []);
    state.backs++;
    holdHistory();
  });
  ['pointerdown', 'touchend', 'keydown'].forEach(function (t) { document.addEventListener(t, holdHistory, true); });
  holdHistory();
  Module.slateSync = sync;

  // Browsers start sound only inside a gesture, and count a touch only at its end.
  function resumeAudio() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (t) {
    document.addEventListener(t, resumeAudio, true);
  });
  document.addEventListener('visibilitychange', function () { if (document.hidden) sync(); });
  window.addEventListener('pagehide', sync);
})();
