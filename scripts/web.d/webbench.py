#!/usr/bin/env python3
"""Page load of the web build to the first frame a child can draw on, on a local server in
headless chromium: fresh profiles (nothing cached, empty IndexedDB) and reloads of one profile.
Drawable means the slate's scene is up and its buttons are placed; the first presented frame
comes a little before. Also prints what the page downloads."""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402
import webtest  # noqa: E402

DRAWABLE = 'window.Module && ' + webtest.READY.replace('frames >= 30', 'frames >= 1')


def one_load(profile, url):
    b = cdp.Browser(profile)
    try:
        b.open_page(webtest.W, webtest.H, 1)
        b.call('Page.navigate', {'url': url})
        b.wait_for(DRAWABLE, 60, 'a drawable frame', poll=0.002)
        # Both on the page's clock, from navigation start.
        first = b.eval('Module.slate.firstFrameMs')
        drawable = b.eval('performance.now()')
        main = b.eval('Module.slate.mainMs || 0')
        return first, drawable, main
    finally:
        b.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('folder')
    ap.add_argument('--runs', type=int, default=5)
    a = ap.parse_args()
    server = serve.make_server(a.folder)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f'http://127.0.0.1:{server.server_address[1]}/index.html'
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
