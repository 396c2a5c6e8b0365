// The data folder kept in the browser's IndexedDB as fixed-size pieces of each file, so that
// saving after a stroke writes the few pieces the database changed, not the whole file (the
// browser's own file store saves whole files: its cost grows with the drawing). The folder
// lives in memory (MEMFS); writes below it are noted piece by piece, and a save puts the noted
// pieces and the changed sizes in one IndexedDB transaction, so what is kept is always the
// folder as it was between two frames, never half a change.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.slateStore = (function () {
  var PIECE = 16384;  // four SQLite pages
  var DB_NAME = 'tallyhop-slate-data', VERSION = 1;
  var root = '', db = null;
  var files = {};    // path -> {size, dir}: what the store holds
  var dirty = {};    // path -> {piece index: true}
  var changed = {};  // path -> true: size, kind or existence to write
  var wholeAgain = false;
  var written = 0;   // bytes put into IndexedDB, for the benchmarks

  function under(path) { return typeof path === 'string' && (path === root || path.indexOf(root + '/') === 0); }
  function pathOf(x) {
    if (typeof x === 'string') return x.charAt(0) === '/' ? x : FS.cwd() + '/' + x;
    return x && x.name !== undefined ? FS.getPath(x) : '';
  }
  function key(path, i) { return [path, i]; }
  function mark(path, from, to) {
    var d = dirty[path] || (dirty[path] = {});
    for (var i = Math.floor(from / PIECE); i * PIECE < to; i++) d[i] = true;
    changed[path] = true;
  }
  function any() {
    for (var p in changed) return true;
    return wholeAgain;
  }

  function open(callback) {
    var idb;
    try {
      idb = indexedDB;
      if (!idb) throw new Error('this browser has no IndexedDB here');
      var req = idb.open(DB_NAME, VERSION);
    } catch (e) {
      return callback(e);
    }
    req.onupgradeneeded = function () {
      req.result.createObjectStore('files');
      req.result.createObjectStore('pieces');
    };
    req.onsuccess = function () { db = req.result; callback(null); };
    req.onerror = function () { callback(req.error || new Error('IndexedDB refused to open')); };
    req.onblocked = function () { callback(new Error('IndexedDB is held by an older page')); };
  }

  // What the store holds, read as soon as this script runs: the program is still being
  // compiled then, and its start-up need not wait for IndexedDB after that.
  function readAll(callback) {
    open(function (err) {
      if (err) return callback(err);
      var tx = db.transaction(['files', 'pieces'], 'readonly');
      var metas = {}, pieces = {};
      tx.objectStore('files').openCursor().onsuccess = function (e) {
        var c = e.target.result;
        if (!c) return;
        metas[c.key] = c.value;
        c.continue();
      };
      tx.objectStore('pieces').openCursor().onsuccess = function (e) {
        var c = e.target.result;
        if (!c) return;
        pieces[c.key[0] + '\u0000' + c.key[1]] = c.value;
        c.continue();
      };
      tx.oncomplete = function () { callback(null, metas, pieces); };
      tx.onerror = function () { callback(tx.error); };
    });
  }
  var readEarly = (function () {
    var answer = null, waiting = [];
    readAll(function () {
      answer = arguments;
      waiting.splice(0).forEach(function (w) { w.apply(null, answer); });
    });
    return function (callback) {
      if (answer) callback.apply(null, answer);
      else waiting.push(callback);
    };
  })();

  // Every write, size change, new folder, removal and rename below `root` is noted.
  function watch() {
    var write = FS.write, truncate = FS.truncate, ftruncate = FS.ftruncate, unlink = FS.unlink, rmdir = FS.rmdir,
        mkdir = FS.mkdir, rename = FS.rename, close = FS.close;
    FS.write = function (stream, buffer, offset, length, position) {
      var at = typeof position === 'number' ? position : stream.position;
      var n = write.apply(this, arguments);
      if (under(stream.path) && n > 0) mark(stream.path, at, at + n);
      return n;
    };
    function sized(path) {
      if (!under(path)) return;
      var node = FS.lookupPath(path).node;
      mark(path, node.usedBytes, node.usedBytes);  // the size, and the last piece cut short
      if (node.usedBytes % PIECE) mark(path, node.usedBytes - 1, node.usedBytes);
    }
    FS.truncate = function (p) {
      var r = truncate.apply(this, arguments);
      sized(pathOf(p));
      return r;
    };
    FS.ftruncate = function (fd) {
      var r = ftruncate.apply(this, arguments);
      var s = FS.getStream(fd);
      if (s) sized(s.path);
      return r;
    };
    FS.unlink = function (p) {
      var r = unlink.apply(this, arguments);
      p = pathOf(p);
      if (under(p)) { changed[p] = true; delete dirty[p]; }
      return r;
    };
    FS.rmdir = function (p) {
      var r = rmdir.apply(this, arguments);
      p = pathOf(p);
      if (under(p)) changed[p] = true;
      return r;
    };
    FS.mkdir = function (p) {
      var r = mkdir.apply(this, arguments);
      p = pathOf(p);
      if (under(p)) changed[p] = true;
      return r;
    };
    FS.rename = function (a, b) {
      var r = rename.apply(this, arguments);
      a = pathOf(a);
      b = pathOf(b);
      if (under(a) || under(b)) wholeAgain = true;  // rare (a preference file's safe write): all again
      return r;
    };
    // A new empty file has no write to note.
    FS.close = function (stream) {
      if (stream && under(stream.path) && !files[stream.path]) changed[stream.path] = true;
      return close.apply(this, arguments);
    };
  }

  function listFolder(path, out) {
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var p = path + '/' + name, st = FS.stat(p);
      out[p] = { size: FS.isDir(st.mode) ? 0 : st.size, dir: FS.isDir(st.mode) };
      if (FS.isDir(st.mode)) listFolder(p, out);
    });
    return out;
  }

  function bytesOf(path) {
    var node = FS.lookupPath(path).node;
    return node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0);
  }

  return {
    PIECE: PIECE,
    written: function () { return written; },
    pending: any,

    // Opens the store and lays its files out in `folder` (made and left empty when the store
    // cannot be had); callback(error or null).
    load: function (folder, callback) {
      root = folder;
      FS.mkdir(folder);
      readEarly(function (err, metas, pieces) {
        if (err) { watch(); return callback(err); }
        try {
          Object.keys(metas).sort().forEach(function (p) {
            var m = metas[p];
            if (m.dir) { FS.mkdirTree(p); return; }
            var data = new Uint8Array(m.size);
            for (var i = 0; i * PIECE < m.size; i++) {
              var piece = pieces[p + '\u0000' + i];
              if (piece) data.set(piece.subarray(0, Math.min(PIECE, m.size - i * PIECE)), i * PIECE);
            }
            FS.mkdirTree(p.substring(0, p.lastIndexOf('/')));
            FS.writeFile(p, data);
          });
          files = metas;
        } catch (e) {
          watch();
          return callback(e);
        }
        watch();
        callback(null);
      });
    },

    // Puts what changed since the last save; callback(error or null). On an error the changes
    // stay noted for the next try.
    save: function (callback) {
      if (!db) return callback(new Error('the store is not open'));
      if (!any()) return callback(null);
      var now = listFolder(root, {});
      var pieceWrites = [], pieceDeletes = [], fileWrites = [], fileDeletes = [];
      var paths = wholeAgain ? Object.keys(now).concat(Object.keys(files)) : Object.keys(changed);
      var seen = {};
      paths.forEach(function (p) {
        if (seen[p]) return;
        seen[p] = true;
        var was = files[p], is = now[p];
        if (!is) {
          if (was) {
            fileDeletes.push(p);
            if (!was.dir) pieceDeletes.push([p, 0]);
          }
          return;
        }
        fileWrites.push([p, is]);
        if (is.dir) return;
        var data = bytesOf(p), count = Math.ceil(is.size / PIECE);
        var which = wholeAgain || !was ? null : dirty[p] || {};
        for (var i = 0; i < count; i++) {
          if (which && !which[i]) continue;
          pieceWrites.push([key(p, i), data.slice(i * PIECE, Math.min(is.size, (i + 1) * PIECE))]);
        }
        if (was && !was.dir && was.size > is.size) pieceDeletes.push([p, count]);
      });
      var tx;
      try {
        tx = db.transaction(['files', 'pieces'], 'readwrite');
        var fs = tx.objectStore('files'), ps = tx.objectStore('pieces');
        pieceDeletes.forEach(function (d) {
          // Every piece of the file from index d[1] on.
          ps.delete(IDBKeyRange.bound(key(d[0], d[1]), key(d[0], Infinity)));
        });
        fileDeletes.forEach(function (p) { fs.delete(p); });
        pieceWrites.forEach(function (w) { ps.put(w[1], w[0]); });
        fileWrites.forEach(function (w) { fs.put(w[1], w[0]); });
      } catch (e) {
        return callback(e);
      }
      // Noted again from here: what the frames write while this transaction runs is the next save's.
      var sent = { changed: changed, dirty: dirty, whole: wholeAgain };
      changed = {};
      dirty = {};
      wholeAgain = false;
      var settled = false;
      tx.oncomplete = function () {
        settled = true;
        files = now;
        pieceWrites.forEach(function (w) { written += w[1].length; });
        callback(null);
      };
      tx.onerror = tx.onabort = function (e) {
        if (e && e.preventDefault) e.preventDefault();
        if (settled) return;
        settled = true;
        // Put back what this save carried, beside anything noted since.
        for (var p in sent.changed) changed[p] = true;
        for (var q in sent.dirty) {
          var d = dirty[q] || (dirty[q] = {});
          for (var i in sent.dirty[q]) d[i] = true;
        }
        wholeAgain = wholeAgain || sent.whole;
        callback(tx.error || new Error('the save was aborted'));
      };
    }
  };
})();
