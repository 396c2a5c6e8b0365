// The page side of the web build: the data folder in IndexedDB, storage syncs after writes,
// sound after the first touch, files handed over as downloads, the back button, the page's own
// screens (index.html's slatePage), and what a test or a benchmark reads (Module.slate).
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var DATA = '/data';  // sdl::Desktop::PrefPath names the same folder
  var page = typeof slatePage !== 'undefined' ? slatePage : null;
  var state = Module.slate = { frames: 0, firstFrameMs: 0, failed: '', dirty: false, syncing: false,
                               syncs: 0, syncError: '', refused: false, downloads: [],
                               backs: 0 };

  function sync() {
    if (state.syncing || !state.dirty || state.refused) return;
    state.dirty = false;
    state.syncing = true;
    FS.syncfs(false, function (err) {
      state.syncing = false;
      if (err) {
        state.syncError = String(err);
        storageProblem(err);
      } else {
        state.syncs++;
      }
      sync();  // what was written meanwhile
    });
  }
  // The drawing stays in memory; the person is told once, in a notice that goes away by itself.
  var storageTold = false;
  function storageProblem(err) {
    console.warn('tallyhop-slate: the browser\'s storage refused the data folder: ' + err);
    if (storageTold) return;
    storageTold = true;
    if (page) page.notice('This browser does not let the slate keep drawings here. You can draw, ' +
                          'but what is drawn now is gone when the page closes.', 10);
  }
  function under(path) { return typeof path === 'string' && (path === DATA || path.indexOf(DATA + '/') === 0); }

  Module.onRuntimeInitialized = function () { state.mainMs = performance.now(); };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    // Every change below the data folder marks it for the next sync.
    var write = FS.write, rename = FS.rename, unlink = FS.unlink, rmdir = FS.rmdir, mkdir = FS.mkdir,
        truncate = FS.truncate, ftruncate = FS.ftruncate;
    FS.write = function (stream) {
      if (under(stream.path)) state.dirty = true;
      return write.apply(this, arguments);
    };
    FS.rename = function (a, b) { if (under(a) || under(b)) state.dirty = true; return rename.apply(this, arguments); };
    FS.unlink = function (p) { if (under(p)) state.dirty = true; return unlink.apply(this, arguments); };
    FS.rmdir = function (p) { if (under(p)) state.dirty = true; return rmdir.apply(this, arguments); };
    FS.mkdir = function (p) { if (under(p)) state.dirty = true; return mkdir.apply(this, arguments); };
    FS.truncate = function (p) { if (under(p)) state.dirty = true; return truncate.apply(this, arguments); };
    FS.ftruncate = function (fd) {
      var s = FS.getStream(fd);
      if (s && under(s.path)) state.dirty = true;
      return ftruncate.apply(this, arguments);
    };
    addRunDependency('slate-idbfs');
    FS.syncfs(true, function (err) {
      if (err) {
        state.syncError = String(err);
        state.refused = true;  // no store to save to: the data folder lives in memory this time
        storageProblem(err);
      }
      removeRunDependency('slate-idbfs');
    });
  });

  // Called by engine::FrameLoop after every frame (-1: the program has ended).
  Module.slateFrameDone = function (n) {
    if (n === 1) {
      state.firstFrameMs = performance.now();
      if (page) page.show(null);
    }
    if (n > 0) state.frames = n;
    sync();
    // The program has ended (its quit question): a clear screen, not a frozen picture.
    if (n < 0 && page) page.show('closed');
  };
  Module.slateFailed = function (what) {
    state.failed = what;
    if (page) page.problem('Something went wrong', 'The slate stopped. Reloading the page starts it again.', what);
    else document.title = 'tallyhop-slate failed';
  };

  // A finished file from the program (services::FileHandover): the share sheet where the
  // device shares files, else a download. The answer says what became of it.
  Module.slateOffer = function (id, path, mime) {
    var name = path.split('/').pop();
    function answer(message) { Module.ccall('slate_handover_done', null, ['number', 'string'], [id, message]); }
    var blob;
    try {
      blob = new Blob([FS.readFile(path)], { type: mime });
      FS.unlink(path);
    } catch (e) {
      answer('It could not be saved: cannot read "' + name + '" (' + e + ')');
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
      answer('Downloaded "' + name + '".');
    }
    var file = typeof File === 'function' ? new File([blob], name, { type: mime }) : null;
    if (file && navigator.share && navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: name }).then(function () {
        answer('Shared "' + name + '".');
      }, function (e) {
        if (e && e.name === 'AbortError') answer('Not saved: the share was cancelled.');
        else download();  // no share at this moment (no gesture left, say): the download still works
      });
      return;
    }
    download();
  };

  // The phone's back button is the app's back key: an entry of our own stays on top of the
  // page's history, and going back from it is turned into the key. Browsers skip entries made
  // without a gesture, so it is put back at the next touch or key.
  function holdHistory() {
    if (!history.state || !history.state.slate) history.pushState({ slate: 1 }, '');
  }
  window.addEventListener('popstate', function () {
    if (state.frames > 0 && Module.ccall) Module.ccall('slate_back_key', null, [], []);
    state.backs++;
  });
  ['pointerdown', 'touchend', 'keydown'].forEach(function (t) { document.addEventListener(t, holdHistory, true); });
  Module.slateSync = function () { state.dirty = true; sync(); };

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
