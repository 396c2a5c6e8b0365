#!/usr/bin/env python3
"""Page load of the web build to the first frame a child can draw on, on a local server in
headless chromium: fresh profiles (nothing cached, empty IndexedDB) and reloads of one profile.
Drawable means the slate's scene is up and its buttons are placed; the first presented frame
comes a little before. Also prints what the page downloads, and the gaps between animation
frames while strokes are drawn. With --profile, where a warm start's time goes instead."""
import argparse
import base64
import collections
import json
import os
import shutil
import sqlite3
import statistics
import struct
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402
import webtest  # noqa: E402

DRAWABLE = 'window.Module && ' + webtest.READY.replace('frames >= 30', 'frames >= 1')


# When the first drawable frame ended, on the page: a poll over the pipe only gets its turn
# after the page's next task, which may be a long second frame.
MARK_DRAWABLE = """
(function (raf) {
  window.requestAnimationFrame = function (cb) {
    return raf.call(window, function (t) {
      try { return cb(t); } finally {
        if (!window.drawableMs) { try { if (%s) window.drawableMs = performance.now(); } catch (e) {} }
      }
    });
  };
})(window.requestAnimationFrame);
""" % DRAWABLE


def one_load(profile, url):
    b = cdp.Browser(profile)
    try:
        b.open_page(webtest.W, webtest.H, 1)
        b.call('Page.addScriptToEvaluateOnNewDocument', {'source': MARK_DRAWABLE})
        b.call('Page.navigate', {'url': url})
        b.wait_for('window.drawableMs', 60, 'a drawable frame', poll=0.002)
        # All on the page's clock, from navigation start.
        first = b.eval('Module.slate.firstFrameMs')
        drawable = b.eval('window.drawableMs')
        main = b.eval('Module.slate.mainMs || 0')
        # What this visit wrote is kept, as a visit that lasts longer keeps it: the next load of
        # the same profile is a real return.
        b.wait_for('Module.slate.frames >= 30 && !Module.slate.dirty && !Module.slate.syncing', 30, 'the save')
        return first, drawable, main
    finally:
        b.close()


COUNT_PUTS = """
window.putBytes = 0;
(function (put) {
  IDBObjectStore.prototype.put = function (value) {
    var bytes = value && (value.byteLength !== undefined ? value : value.contents);
    window.putBytes += bytes && bytes.byteLength || 0;
    return put.apply(this, arguments);
  };
})(IDBObjectStore.prototype.put);
"""


KEEP = """
(function (b64, path, piece) {
  var bytes = Uint8Array.from(atob(b64), function (c) { return c.charCodeAt(0); });
  return new Promise(function (done, fail) {
    var req = indexedDB.open('tallyhop-slate-data', 1);
    req.onerror = fail;
    req.onsuccess = function () {
      var tx = req.result.transaction(['files', 'pieces'], 'readwrite');
      var pieces = tx.objectStore('pieces');
      pieces.delete(IDBKeyRange.bound([path, 0], [path, Infinity]));
      for (var i = 0; i * piece < bytes.length; i++) pieces.put(bytes.slice(i * piece, (i + 1) * piece), [path, i]);
      tx.objectStore('files').put({size: bytes.length, dir: false}, path);
      tx.oncomplete = function () { req.result.close(); done(bytes.length); };
      tx.onerror = fail;
    };
  });
})
"""


def with_kept_drawing(b, url, points):
    """Puts a kept drawing of `points` points into the profile's drawings file, as the page
    keeps it, while no program has the file open (on another page of the site)."""
    path = '/data/' + 'Drawings.db'
    piece = b.eval('Module.slateStore.PIECE')
    data = bytes(b.eval(f'Array.from(FS.readFile({path!r}))'))
    folder = tempfile.mkdtemp(prefix='tallyhop-web-bench-')
    try:
        db_file = os.path.join(folder, 'Drawings.db')
        open(db_file, 'wb').write(data)
        db = sqlite3.connect(db_file)
        cur = db.execute('INSERT INTO drawings(created_ms, kept_ms) VALUES (1, 2)')
        drawing, per = cur.lastrowid, 500
        for seq in range(points // per):
            xy = b''.join(struct.pack('<ff', 100 + i % 400, 100 + seq % 300) for i in range(per))
            db.execute('INSERT INTO strokes VALUES (?, ?, 0, 1, 1, 0, 1, 8, ?)', (drawing, seq, xy))
        db.commit()
        db.close()
        data = open(db_file, 'rb').read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    b.call('Page.navigate', {'url': url.replace('index.html', 'manifest.webmanifest')})
    b.wait_for('document.readyState == "complete"', 30, 'the other page')
    r = b.call('Runtime.evaluate', {'expression': f'{KEEP}({base64.b64encode(data).decode()!r}, {path!r}, {piece})',
                                    'awaitPromise': True, 'returnByValue': True}, timeout=120)
    if r.get('result', {}).get('value') != len(data):
        raise RuntimeError(f'the drawings file was not put back: {r}')
    webtest.load(b, url)
    held = b.eval(f'FS.stat({path!r}).size')
    if held < len(data):
        raise RuntimeError(f'the page opened a drawings file of {held} bytes, not the {len(data)} put there')
    return len(data)


def bytes_per_stroke(url, strokes, every=25, kept_points=0):
    """Draws `strokes` short strokes on a fresh profile; after each `every`, the bytes the page
    put into IndexedDB per stroke over that stretch, and the longest gap between frames."""
    profile = tempfile.mkdtemp(prefix='tallyhop-web-bench-')
    b = cdp.Browser(profile)
    rows = []
    try:
        b.open_page(webtest.W, webtest.H, 1)
        # Counted at IndexedDB itself, whatever layer of the page puts the bytes there.
        b.call('Page.addScriptToEvaluateOnNewDocument', {'source': COUNT_PUTS})
        webtest.load(b, url)
        if kept_points:
            b.wait_for('!Module.slate.dirty && !Module.slate.syncing', 30, 'the first save')
            size = with_kept_drawing(b, url, kept_points)
            print(f'the drawings file holds a kept drawing of {kept_points:,} points ({size:,} bytes)')
        saved = lambda: b.wait_for('!Module.slate.dirty && !Module.slate.syncing && [window.putBytes]', 30,
                                   'the save')[0]
        b.eval('window.gaps = []; (function tick(t0) { requestAnimationFrame(function (t) { '
               'gaps.push(t - t0); tick(t); }); })(performance.now())')
        last = saved()
        for n in range(1, strokes + 1):
            y = webtest.H * (0.2 + 0.6 * ((n * 37) % 100) / 100)
            x = webtest.W * (0.3 + 0.3 * ((n * 53) % 100) / 100)
            webtest.mouse_stroke(b, webtest.line(x, y, x + 60, y + 20, 8))
            if n % every == 0:
                now = saved()
                gap = b.eval('Math.max.apply(null, gaps.splice(0))')
                rows.append((n, (now - last) / every, gap))
                last = now
    finally:
        b.close()
        shutil.rmtree(profile, ignore_errors=True)
    print('| strokes | bytes saved per stroke | longest frame gap |')
    print('| --- | --- | --- |')
    for n, per, gap in rows:
        print(f'| {n - every + 1}-{n} | {per:,.0f} | {gap:.0f} ms |')

# The page's own reads of the canvas (the browser logs a stall for its compositor's reads too),
# and how long each of the page's animation-frame callbacks (the program's frames) ran.
COUNT_READS = """
window.frameWork = [];
(function (raf) {
  window.requestAnimationFrame = function (cb) {
    if (cb.benchTick) return raf.call(window, cb);
    return raf.call(window, function (t) {
      var t0 = performance.now();
      try { return cb(t); } finally { frameWork.push(performance.now() - t0); }
    });
  };
})(window.requestAnimationFrame);
window.readPixelsCalls = 0;
[window.WebGLRenderingContext, window.WebGL2RenderingContext].forEach(function (C) {
  if (!C) return;
  var read = C.prototype.readPixels;
  C.prototype.readPixels = function () { window.readPixelsCalls++; return read.apply(this, arguments); };
});
"""


def drawing_gaps(url, strokes):
    """The gaps between animation frames while `strokes` mouse strokes are drawn on a fresh
    profile, and how many times the browser logged a stall for reading the canvas back."""
    profile = tempfile.mkdtemp(prefix='tallyhop-web-bench-')
    b = cdp.Browser(profile)
    try:
        b.open_page(webtest.W, webtest.H, 1)
        b.call('Log.enable')
        b.call('Page.addScriptToEvaluateOnNewDocument', {'source': COUNT_READS})
        webtest.load(b, url)
        b.eval('window.gaps = []; frameWork.length = 0; (function tick(t0) { var f = function (t) { '
               'gaps.push(t - t0); tick(t); }; f.benchTick = true; requestAnimationFrame(f); })(performance.now())')
        frames0 = b.eval('Module.slate.frames')
        for n in range(strokes):
            y = webtest.H * (0.2 + 0.6 * ((n * 37) % 100) / 100)
            x = webtest.W * (0.25 + 0.4 * ((n * 53) % 100) / 100)
            webtest.mouse_stroke(b, webtest.line(x, y, x + 160, y + 40, 16))
        gaps = sorted(b.eval('gaps.splice(0)'))
        work = sorted(b.eval('frameWork.splice(0)'))
        drawn = b.eval('Module.slate.frames') - frames0
        reads = b.eval('window.readPixelsCalls')
        stalls = sum('ReadPixels' in str(m.get('params', {})) for m in b.events
                     if m.get('method') in ('Log.entryAdded', 'Runtime.consoleAPICalled'))
    finally:
        b.close()
        shutil.rmtree(profile, ignore_errors=True)
    pick = lambda q, v=gaps: v[min(len(v) - 1, int(q * len(v)))]
    over = lambda ms: sum(g > ms for g in gaps) / len(gaps)
    print(f'frame gaps while drawing {strokes} strokes: {len(gaps)} animation frames, {drawn} program frames; '
          f'median {pick(0.5):.1f} ms, 95th {pick(0.95):.1f} ms, 99th {pick(0.99):.1f} ms, longest {gaps[-1]:.1f} ms; '
          f'over 20 ms {over(20):.1%}, over 50 ms {over(50):.1%}; the page\'s readPixels calls: {reads}, '
          f'"GPU stall due to ReadPixels" lines from the browser: {stalls}')
    if work:
        print(f'the program\'s frames while drawing: {len(work)}, median {pick(0.5, work):.1f} ms, '
              f'95th {pick(0.95, work):.1f} ms, longest {work[-1]:.1f} ms')


def start_profile(url, top, out=None):
    """A warm start under the page's sampling profiler, to the first drawable frame: the time
    under each function (its callees included) and in it alone. Names need a build linked with
    --profiling-funcs."""
    profile = tempfile.mkdtemp(prefix='tallyhop-web-bench-')
    try:
        one_load(profile, url)
        b = cdp.Browser(profile)
        try:
            b.open_page(webtest.W, webtest.H, 1)
            b.call('Profiler.enable')
            b.call('Profiler.setSamplingInterval', {'interval': 200})
            b.call('Profiler.start')
            b.call('Page.navigate', {'url': url})
            b.wait_for(DRAWABLE, 60, 'a drawable frame', poll=0.002)
            drawable = b.eval('performance.now()')
            main_ms = b.eval('Module.slate.mainMs || 0')
            prof = b.call('Profiler.stop', timeout=120)['profile']
            if out:  # DevTools opens it (Performance, load profile)
                with open(out, 'w') as f:
                    json.dump(prof, f)
        finally:
            b.close()
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    nodes = {n['id']: n for n in prof['nodes']}
    per = [(t / 1000.0) for t in prof['timeDeltas'][1:]] + [0.0]
    self_ms = collections.Counter()
    for sample, ms in zip(prof['samples'], per):
        self_ms[sample] += ms
    name = lambda n: n['callFrame']['functionName'] or f"({n['callFrame'].get('url', '').split('/')[-1]})"
    inclusive, alone = collections.Counter(), collections.Counter()

    def walk(node_id, above):
        n = nodes[node_id]
        total = self_ms[node_id]
        fn = name(n)
        alone[fn] += self_ms[node_id]
        for c in n.get('children', []):
            total += walk(c, above | {fn})
        if fn not in above:  # a recursion counts once
            inclusive[fn] += total
        return total

    walk(prof['nodes'][0]['id'], frozenset())
    print(f'warm start profiled: main() at {main_ms:.0f} ms, drawable frame at {drawable:.0f} ms '
          f'(the profiler slows it)')
    skip = {'(root)', '(program)', '(idle)', '(garbage collector)'}
    print('| function | with its callees | alone |')
    print('| --- | --- | --- |')
    for fn, ms in [kv for kv in inclusive.most_common() if kv[0] not in skip][:top]:
        print(f'| `{fn}` | {ms:.1f} ms | {alone[fn]:.1f} ms |')
    print('busiest alone:', ', '.join(f'{fn} {ms:.1f} ms' for fn, ms in alone.most_common(top) if fn not in skip))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('folder')
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--strokes', type=int, default=0, help='measure the bytes saved per stroke instead')
    ap.add_argument('--kept-points', type=int, default=0, help='with --strokes: a kept drawing of N points first')
    ap.add_argument('--draw', type=int, default=60, help='strokes drawn while frame gaps are timed (0: none)')
    ap.add_argument('--profile', type=int, default=0, metavar='N',
                    help='profile a warm start instead and list the N functions that take longest')
    ap.add_argument('--profile-out', metavar='FILE', help='with --profile: the profile, as a .cpuprofile file')
    a = ap.parse_args()
    server = serve.make_server(a.folder)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f'http://127.0.0.1:{server.server_address[1]}/index.html'
    if a.strokes:
        try:
            bytes_per_stroke(url, a.strokes, kept_points=a.kept_points)
        finally:
            server.shutdown()
        return 0
    if a.profile:
        try:
            start_profile(url, a.profile, a.profile_out)
        finally:
            server.shutdown()
        return 0
    results = {'fresh profile': [], 'same profile': []}
    warm = tempfile.mkdtemp(prefix='tallyhop-web-bench-')
    try:
        for _ in range(a.runs):
            fresh = tempfile.mkdtemp(prefix='tallyhop-web-bench-')
            results['fresh profile'].append(one_load(fresh, url))
            shutil.rmtree(fresh, ignore_errors=True)
        one_load(warm, url)
        for _ in range(a.runs):
            results['same profile'].append(one_load(warm, url))
        if a.draw:
            drawing_gaps(url, a.draw)
    finally:
        server.shutdown()
        shutil.rmtree(warm, ignore_errors=True)
    print('| load | runs | main() starts | first frame | drawable frame (median, range) |')
    print('| --- | --- | --- | --- | --- |')
    for kind, rows in results.items():
        mains, firsts, drawables = ([r[i] for r in rows] for i in (2, 0, 1))
        print(f'| {kind} | {len(rows)} | {statistics.median(mains):.0f} ms | {statistics.median(firsts):.0f} ms | '
              f'{statistics.median(drawables):.0f} ms ({min(drawables):.0f}-{max(drawables):.0f}) |')
    total = gz = 0
    for name, (n, g) in webtest.sizes(a.folder).items():
        print(f'size {name}: {n} bytes, {g} gzipped')
        total += n
        gz += g
    print(f'size in all: {total} bytes, {gz} gzipped')
    return 0


if __name__ == '__main__':
    sys.exit(main())
