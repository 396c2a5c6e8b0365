// The page side of the web build: the data folder in IndexedDB, storage syncs after writes,
// sound after the first touch, and what a test or a benchmark reads (Module.slate).
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var DATA = '/data';  // sdl::Desktop::PrefPath names the same folder
  var state = Module.slate = { frames: 0, firstFrameMs: 0, failed: '', dirty: false, syncing: false,
                               syncs: 0, syncError: '' };

  function sync() {
    if (state.syncing || !state.dirty) return;
    state.dirty = false;
    state.syncing = true;
    FS.syncfs(false, function (err) {
      state.syncing = false;
      if (err) {
        state.syncError = String(err);
        console.error('tallyhop-slate: cannot save the data folder to IndexedDB: ' + err);
      } else {
        state.syncs++;
      }
      sync();  // what was written meanwhile
    });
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
      if (err) console.error('tallyhop-slate: cannot load the data folder from IndexedDB: ' + err);
      removeRunDependency('slate-idbfs');
    });
  });

  // Called by engine::FrameLoop after every frame (-1: the program has ended).
  Module.slateFrameDone = function (n) {
    if (n === 1) state.firstFrameMs = performance.now();
    if (n > 0) state.frames = n;
    sync();
  };
  Module.slateFailed = function (what) {
    state.failed = what;
    document.title = 'tallyhop-slate failed';
  };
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
