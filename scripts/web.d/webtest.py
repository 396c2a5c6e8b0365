#!/usr/bin/env python3
"""The web build in headless chromium: it loads, a mouse stroke and a touch stroke show in a
screenshot, the canvas follows the page's size and pixel ratio, fetch works, Escape asks, and
the drawing and a preference survive a reload with the same browser profile. Then an upright
phone and tablet, by touch: a stroke comes back after a reload, and the home screen, the gallery
and the letters fit the page. Prints the load times and download sizes."""
import argparse
import functools
import gzip
import json
import http.server
import os
import re
import shutil
import sqlite3
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402
import sitebuild  # noqa: E402

W, H = 1280, 720
# Upright devices: (name, page width, page height, device pixels per page pixel).
PORTRAIT = (('phone', 390, 844, 3), ('tablet', 768, 1024, 2))
READY = ('typeof Module !== "undefined" && Module.slate && Module.slate.frames >= 30 && Module.ccall && '
         '/^[0-9.]+ [0-9.]+$/.test(Module.ccall("slate_centre_of", "string", ["string"], ["ExitButton"]))')


class Failure(Exception):
    pass


class EchoHandler(serve.Handler):
    """The page's files, and POST /echo answering with what it was sent."""

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        reply = b'echo:' + body + b' type:' + self.headers.get('Content-Type', '').encode()
        self.send_response(200 if self.path == '/echo' else 404)
        self.send_header('Content-Type', 'text/plain')
        self.send_header('Content-Length', str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


def web_request(b, url, body=''):
    """A request through the program's fetch backend: (status, error, body)."""
    rid = b.eval(f'Module.ccall("slate_web_request", "number", ["string", "string"], [{url!r}, {body!r}])')
    text = b.wait_for(f'Module.ccall("slate_web_request_state", "string", ["number"], [{rid}])', 20,
                      f'the request to {url}')
    head, _, payload = text.partition('|')
    status, _, error = head.partition(' ')
    return int(status), error, payload


def check(ok, what):
    if not ok:
        raise Failure(what)
    print(f'web test: ok   {what}', flush=True)


def centre_of(b, name):
    text = b.eval(f'Module.ccall("slate_centre_of", "string", ["string"], [{name!r}])')
    try:
        x, y = (float(v) for v in text.split())
    except ValueError:
        raise Failure(f'cannot find {name}: {text}')
    ratio = b.eval('window.devicePixelRatio')
    return x / ratio, y / ratio  # picture pixels to page pixels


def language(b):
    return b.eval('Module.ccall("slate_language", "string", [], [])')


def ask_for(b, languages):
    """The browser's languages (navigator.languages, Accept-Language), most wanted first."""
    b.call('Emulation.setUserAgentOverride', {'userAgent': b.eval('navigator.userAgent'),
                                              'acceptLanguage': languages})


LANGUAGE_KEY = 'tallyhop-slate-language'  # where the program keeps the page a copy of the choice
PAGE_SCREENS = ('document.documentElement.lang + "|" + document.title + "|" + '
                'document.getElementById("loading-text").textContent + "|" + '
                'document.getElementById("closed").innerText.replace(/\\s+/g, " ")')


def check_browser_language(url):
    """A browser that asks for Hindi first gets the Hindi screens, from the .mo in the page's data,
    and the page's own screens in Hindi before them; a choice the program kept for the page
    decides the page's language over the browser's, and the program takes back one it lacks."""
    profile = tempfile.mkdtemp(prefix='tallyhop-web-profile-')
    b = cdp.Browser(profile)
    try:
        b.open_page(W, H, 1)
        ask_for(b, 'hi-IN,hi,en')
        load(b, url)
        asked = b.eval('navigator.languages')
        check(asked and asked[0].startswith('hi'), f'the browser asks for Hindi first ({asked})')
        check(language(b) == 'hi', f'the screens show the browser\'s Hindi ({language(b)})')
        lang, title, loading, closed = b.eval(PAGE_SCREENS).split('|')
        check(lang == 'hi' and title == 'टैलीहॉप स्लेट' and re.fullmatch(
              r'स्लेट तैयार हो रही है… [0-9.]+ में से [0-9.]+ MB', loading) and 'फिर मिलेंगे!' in closed,
              f'the page\'s own screens are Hindi ({lang}, {title!r}, {loading!r}, {closed!r})')
    finally:
        b.close()
        shutil.rmtree(profile, ignore_errors=True)
    # An English browser where the program kept Hindi for the page (the grown-up's choice).
    profile = tempfile.mkdtemp(prefix='tallyhop-web-profile-')
    b = cdp.Browser(profile)
    try:
        b.open_page(W, H, 1)
        ask_for(b, 'en-US,en')
        b.call('Page.addScriptToEvaluateOnNewDocument',
               {'source': f'if (!sessionStorage.seeded) {{ sessionStorage.seeded = 1; '
                          f'localStorage.setItem({LANGUAGE_KEY!r}, "hi"); }}'})
        load(b, url)
        lang, _, loading, _ = b.eval(PAGE_SCREENS).split('|')
        check(lang == 'hi' and loading.startswith('स्लेट तैयार'),
              f'the page follows the kept choice over the browser\'s English ({lang}, {loading!r})')
        kept = b.eval(f'localStorage.getItem({LANGUAGE_KEY!r})')
        check(language(b) == 'en' and kept is None,
              f'the program, with no choice of its own, takes the copy back ({language(b)}, {kept!r})')
        load(b, url)  # the same tab: its sessionStorage keeps the copy from coming back
        lang, _, loading, _ = b.eval(PAGE_SCREENS).split('|')
        check(lang == 'en' and loading.startswith('Getting the slate ready… '),
              f'the next load is English again ({lang}, {loading!r})')
    finally:
        b.close()
        shutil.rmtree(profile, ignore_errors=True)


def frames(b):
    return b.eval('Module.slate.frames')


def wait_frames(b, n):
    start = frames(b)
    b.wait_for(f'Module.slate.frames >= {start + n}', 20, f'{n} frames')


def load(b, url):
    t0 = time.monotonic()
    b.call('Page.navigate', {'url': url})
    b.wait_for('window.Module && Module.slate && Module.slate.frames >= 1', 60, 'the first frame')
    wall = time.monotonic() - t0
    b.wait_for(READY, 60, 'the slate to be ready')
    failed = b.eval('Module.slate.failed')
    check(not failed, f'the program runs ({failed or "no failure"})')
    return wall, b.eval('Module.slate.firstFrameMs')


def mouse_stroke(b, points):
    b.call('Input.dispatchMouseEvent', {'type': 'mouseMoved', 'x': points[0][0], 'y': points[0][1]})
    b.call('Input.dispatchMouseEvent', {'type': 'mousePressed', 'x': points[0][0], 'y': points[0][1],
                                        'button': 'left', 'buttons': 1, 'clickCount': 1})
    for x, y in points[1:]:
        b.call('Input.dispatchMouseEvent', {'type': 'mouseMoved', 'x': x, 'y': y, 'button': 'left', 'buttons': 1})
        time.sleep(0.02)
    x, y = points[-1]
    b.call('Input.dispatchMouseEvent', {'type': 'mouseReleased', 'x': x, 'y': y, 'button': 'left', 'buttons': 0,
                                        'clickCount': 1})


def touch_stroke(b, points):
    b.call('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [{'x': points[0][0], 'y': points[0][1]}]})
    for x, y in points[1:]:
        b.call('Input.dispatchTouchEvent', {'type': 'touchMove', 'touchPoints': [{'x': x, 'y': y}]})
        time.sleep(0.02)
    b.call('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


def line(x0, y0, x1, y1, n=16):
    return [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(n + 1)]


def changed_share(before, after, points, scale=1):
    """The share of points whose pixel changed clearly between two screenshots."""
    moved = 0
    for x, y in points:
        p, q = before.pixel(x * scale, y * scale), after.pixel(x * scale, y * scale)
        moved += sum(abs(a - c) for a, c in zip(p, q)) > 60
    return moved / len(points)


def region_difference(a, b, cx, cy, r):
    """The mean colour difference over a square around (cx, cy), in screenshot pixels."""
    total = n = 0
    for y in range(int(cy - r), int(cy + r)):
        for x in range(int(cx - r), int(cx + r)):
            total += sum(abs(u - v) for u, v in zip(a.pixel(x, y), b.pixel(x, y)))
            n += 1
    return total / n


def tappable(b):
    """The scene and every object that takes a touch, as the page's hook tells them."""
    text = b.eval('Module.ccall("slate_tappable", "string", [], [])')
    try:
        return json.loads(text)
    except ValueError:
        raise Failure(f'the page cannot tell what takes a touch: {text}')


def misfits(state):
    """What keeps a screen from fitting the page: a tappable object not wholly inside it, or two
    of them on one another (the banner counts as one)."""
    w, h = state['screen']
    found, rects = [], []
    for o in state['objects']:
        path, (x, y, rw, rh) = o['path'], o['rect']
        # The closed slate menu waits beside the page, only its tab showing.
        if 'ModeMenu/Bg' in path and not path.endswith('/OpenButton'):
            continue
        shown = f'{path} [{x:.0f}, {y:.0f}, {rw:.0f}, {rh:.0f}]'
        if x < -0.5 or y < -0.5 or x + rw > w + 0.5 or y + rh > h + 0.5:
            found.append(f'{shown} is not inside the {w}x{h} page')
        for other, (ox, oy, ow, oh) in rects:
            if min(x + rw, ox + ow) - max(x, ox) > 0.5 and min(y + rh, oy + oh) - max(y, oy) > 0.5:
                found.append(f'{shown} lies on {other}')
        rects.append((shown, (x, y, rw, rh)))
    return found


def touch_tap(b, name):
    x, y = centre_of(b, name)
    if not (0 <= x < b.eval('innerWidth') and 0 <= y < b.eval('innerHeight')):
        raise Failure(f'{name} cannot be tapped: its centre ({x:.0f}, {y:.0f}) is off the page')
    touch_stroke(b, [(x, y)])


def wait_scene(b, name):
    b.wait_for(f'JSON.parse(Module.ccall("slate_tappable", "string", [], [])).scene == {name!r}', 20,
               f'the scene {name}')
    wait_frames(b, 30)  # its first layout and slides


def check_settings_database(b):
    """The settings database is opened and brought to the latest schema a frame after the first
    one: it must still be there and up to date on a fresh profile."""
    path = '/data/TallyhopDB.db'
    b.wait_for(f'FS.analyzePath({path!r}).exists && FS.stat({path!r}).size > 0', 20, 'the settings database')
    folder = tempfile.mkdtemp(prefix='tallyhop-web-db-')
    try:
        copy = os.path.join(folder, 'TallyhopDB.db')
        with open(copy, 'wb') as f:
            f.write(bytes(b.eval(f'Array.from(FS.readFile({path!r}))')))
        db = sqlite3.connect(copy)
        try:
            row = db.execute('SELECT "value" FROM tSettings WHERE "key" = \'DB_VER\'').fetchone()
        finally:
            db.close()
    except sqlite3.Error as e:
        row = (f'unreadable: {e}',)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    check(row is not None and str(row[0]) == '1.1', f'the settings database is brought up to date after the first frame ({row})')


def check_safe_area(b, device, ratio):
    """A notch at the top and a bar at the bottom (the device's safe area): every control moves
    clear of them, and back when they go."""
    top, bottom = 60, 40

    def override(t, bt):
        b.call('Emulation.setSafeAreaInsetsOverride', {'insets': {'top': t, 'bottom': bt}})
        wait_frames(b, 40)

    override(top, bottom)
    try:
        state = tappable(b)
        page_h = b.eval('canvas.height')
        inside = [o['path'] for o in state['objects']
                  if o['rect'][1] < top * ratio or o['rect'][1] + o['rect'][3] > page_h - bottom * ratio]
        check(not inside and not misfits(state),
              f'{device}: the home screen keeps clear of a {top} px notch and a {bottom} px bar ({inside or "all clear"})')
    finally:
        override(0, 0)


def portrait_run(url, device, width, height, ratio):
    """Strokes by touch on an upright device, a reload, then the home screen, the gallery and the
    letters. Returns what did not fit (the run goes on past it); raises on anything else."""
    profile = tempfile.mkdtemp(prefix='tallyhop-web-profile-')
    misfit = []
    # The middle of the page: the slate there, clear of its button bands.
    area = (width * 0.3, height * 0.35, width * 0.4, height * 0.3)
    stroke = line(area[0] + area[2] * 0.1, area[1] + area[3] * 0.2,
                  area[0] + area[2] * 0.9, area[1] + area[3] * 0.8)
    in_area = [(x - area[0], y - area[1]) for x, y in stroke[2:-2]]

    def open_device():
        b = cdp.Browser(profile)
        b.open_page(width, height, ratio, mobile=True)
        b.call('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        load(b, url)
        want = (width * ratio, height * ratio)
        got = (b.eval('canvas.width'), b.eval('canvas.height'))
        check(got == want, f'{device}: the canvas fills the page at ratio {ratio} ({got[0]}x{got[1]})')
        wait_frames(b, 10)
        return b

    def shown(b, before, after):
        scale = after.width / area[2]
        return changed_share(before, after, in_area, scale)

    try:
        b = open_device()
        try:
            # Three drawings wiped into the gallery, so that it has cards to lay out.
            for i in range(3):
                touch_stroke(b, line(area[0], area[1] + area[3] * (0.2 + 0.3 * i), area[0] + area[2],
                                     area[1] + area[3] * (0.3 + 0.3 * i)))
                wait_frames(b, 5)
                touch_tap(b, 'ReplayButton')
                time.sleep(1.5)  # the duster's wipe
                wait_frames(b, 10)
                # Wipes pace the interstitial advert; in the browser it waits for its close button.
                if any(o['path'].endswith('/Interstitial_Close') for o in tappable(b)['objects']):
                    touch_tap(b, 'Interstitial_Close')
                    wait_frames(b, 10)
            blank = b.screenshot(area)
            touch_stroke(b, stroke)
            wait_frames(b, 10)
            share = shown(b, blank, b.screenshot(area))
            check(share >= 0.8, f'{device}: a touch stroke shows ({share:.0%} of its points changed)')
            wait_saved(b)
        finally:
            b.close()
        b = open_device()
        try:
            share = shown(b, blank, b.screenshot(area))
            check(share >= 0.8, f'{device}: the stroke is back after the reload ({share:.0%} of its points)')
            for scene, reach in (('GalleryScene', ('OpenButton', 'GalleryButton')), ('ModeScene', ('BackButton',)),
                                 ('LettersScene', ('OpenLettersButton',))):
                try:
                    for name in reach:
                        touch_tap(b, name)
                        wait_frames(b, 30)
                    wait_scene(b, scene)
                    state = tappable(b)
                    if scene == 'GalleryScene':
                        cards = sum('Card' in o['path'] for o in state['objects'])
                        check(cards >= 3, f'{device}: the gallery shows the three drawings ({cards} cards)')
                    wrong = misfits(state)
                    if wrong:
                        misfit.append(f'{device}: {scene} does not fit: ' + '; '.join(wrong))
                        print(f'web test: FAIL {misfit[-1]}', flush=True)
                    else:
                        check(True, f'{device}: {scene} fits the page ({len(state["objects"])} tappable objects)')
                    if scene == 'ModeScene':
                        check_safe_area(b, device, ratio)
                except (Failure, TimeoutError) as e:
                    misfit.append(f'{device}: {scene}: {e}')
                    print(f'web test: FAIL {misfit[-1]}', flush=True)
                    break  # the next screen is reached from this one
            errors = b.page_errors()
            check(not errors, f'{device}: no page errors ({errors[:3]})')
        finally:
            b.close()
    finally:
        import shutil
        shutil.rmtree(profile, ignore_errors=True)
    return misfit


def sizes(folder):
    out = {}
    for name in ('index.html', 'tallyhop-slate.js', 'tallyhop-slate.wasm', 'tallyhop-slate.data'):
        data = open(os.path.join(folder, name), 'rb').read()
        out[name] = (len(data), len(gzip.compress(data, 9)))
    return out


def wait_saved(b):
    b.wait_for('Module.slate.syncs > 0 && !Module.slate.dirty && !Module.slate.syncing', 20,
               'the data folder to reach IndexedDB')
    err = b.eval('Module.slate.syncError')
    check(not err, f'the data folder is saved to IndexedDB ({err or "no error"})')


def keep_shot(b, name):
    """With WEB_TEST_SHOTS=DIR, the page as it is now in DIR/name.png, to look at."""
    if os.environ.get('WEB_TEST_SHOTS'):
        open(os.path.join(os.environ['WEB_TEST_SHOTS'], name + '.png'), 'wb').write(b.screenshot().data)


def tap(b, name, settle=10):
    x, y = centre_of(b, name)
    mouse_stroke(b, [(x, y)])
    wait_frames(b, settle)


def wait_active(b, name, timeout=20):
    b.wait_for(f'/^[0-9.]+ [0-9.]+$/.test(Module.ccall("slate_centre_of", "string", ["string"], [{name!r}]))',
               timeout, f'{name} on screen')


def shown(b, screen):
    return b.eval(f'!document.getElementById({screen!r}).hidden')


def check_download(b, downloads):
    """The gallery's "Save picture" gives a real download: a PNG of the kept drawing."""
    b.call('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads, 'eventsEnabled': True},
           session=None)
    tap(b, 'ReplayButton', 90)  # the duster keeps the slate's drawing in the gallery
    tap(b, 'OpenButton', 30)
    tap(b, 'GalleryButton')
    wait_active(b, 'Card1')
    wait_frames(b, 10)
    tap(b, 'Card1', 20)
    tap(b, 'SavePictureButton', 20)
    tap(b, 'DialogSaveButton', 5)
    names = b.wait_for('Module.slate.downloads.length && Module.slate.downloads', 20, 'the download')
    deadline = time.monotonic() + 20
    path = os.path.join(downloads, names[0])
    while not os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.1)
    check(os.path.exists(path), f'the picture is downloaded as {names[0]!r}')
    data = open(path, 'rb').read()
    if os.environ.get('WEB_TEST_SHOTS'):
        open(os.path.join(os.environ['WEB_TEST_SHOTS'], 'download.png'), 'wb').write(data)
    picture = cdp.Png(data)
    # The strokes drawn in runs 1 and 2 are in the slate's first chalk, yellow on the green board.
    chalk = sum(1 for y in range(picture.height) for x in range(0, picture.width, 2)
                if (lambda p: p[0] > 200 and p[1] > 200 and p[2] < 100)(picture.pixel(x, y)))
    check(picture.width > 300 and chalk > 200,
          f'the download is a PNG of the drawing ({picture.width}x{picture.height}, {chalk} chalk pixels)')
    wait_frames(b, 10)
    check(b.eval('Module.slate.frames') > 0 and os.listdir(downloads) == [names[0]], 'one file, nothing else')


def check_back_and_quit(b):
    """The page's back (history.back(), a phone's back button) is the app's back key; "Yes" to
    the quit question leaves a screen that says the tab can be closed, not a frozen page."""
    before = b.screenshot()
    b.eval('history.back()')
    b.wait_for('Module.slate.backs >= 1', 10, 'the page to see the back button')
    wait_frames(b, 30)
    asked = b.screenshot()
    share = changed_share(before, asked, [(x, y) for x in range(40, W, 80) for y in range(40, H, 80)])
    check(share > 0.3, f'the back button brings up the quit question ({share:.0%} of the picture changed)')
    check(b.eval('location.pathname.endsWith("index.html")'), 'the page stays where it was')
    tap(b, 'DialogYesButton', 0)
    b.wait_for('!document.getElementById("closed").hidden', 10, 'the closing screen')
    keep_shot(b, 'closed')
    text = b.eval('document.getElementById("closed").innerText')
    check('You can close this tab' in text, f'quitting shows a closing screen ({text.splitlines()[-2:]})')


def check_second_tab(b, url):
    """A second tab on the same site says the slate is open elsewhere and saves nothing."""
    target = b.call('Target.createTarget', {'url': 'about:blank'}, session=None)['targetId']
    first, b.session = b.session, b.call('Target.attachToTarget', {'targetId': target, 'flatten': True},
                                         session=None)['sessionId']
    try:
        b.call('Page.enable')
        b.call('Runtime.enable')
        b.metrics(W, H, 1)
        b.call('Page.navigate', {'url': url})
        text = b.wait_for(NOTICE, 60, 'the second tab\'s notice')
        check(text == 'The slate is open in another tab', f'a second tab says so ({text!r})')
        b.wait_for(READY, 60, 'the second tab to be ready')
        check_draws(b, 'the second tab')
        wait_frames(b, 30)
        state = b.eval('[Module.slate.syncs, Module.slate.dirty]')
        check(state == [0, True], f'the second tab wrote its drawing but saved none of it (syncs, dirty: {state})')
    finally:
        b.call('Target.closeTarget', {'targetId': target}, session=None)
        b.session = first


def check_loading_screen(b):
    """The loading screen counted the bytes of the .wasm and the .data to the end, and is gone."""
    bar = b.eval('document.getElementById("loading-bar").style.width')
    text = b.eval('document.getElementById("loading-text").textContent')
    check(bar == '100%' and ' of ' in text and not shown(b, 'loading'),
          f'the loading screen showed progress to the end and went ({bar}, {text!r})')


class MissingDataHandler(serve.Handler):
    def do_GET(self):
        if self.path.endswith('.data'):
            self.send_error(404)
        else:
            super().do_GET()


QUOTA = object()  # the site's share of storage cut to 40 kB, less than the data folder needs
PROBLEM = '!document.getElementById("problem").hidden && document.getElementById("problem").innerText'
NOTICE = 'typeof Module !== "undefined" && Module.slate && Module.slate.frames > 0 && Module.ccall("slate_notice_text", "string", [], [])'

# What goes wrong, how the page is made to go wrong, where it says so, and the words (all of
# them), in the language the browser asks for.
ENGLISH = 'en-US,en'
LOAD_FAILURES = [
    ('no WebAssembly', 'delete window.WebAssembly;', serve.Handler, PROBLEM, 'cannot run the slate', ENGLISH),
    ('no WebGL', 'HTMLCanvasElement.prototype.getContext = function () { return null; };', serve.Handler,
     PROBLEM, 'cannot draw the slate', ENGLISH),
    ('a missing file', '', MissingDataHandler, PROBLEM, 'is missing on the site', ENGLISH),
    ('a missing file in Hindi', '', MissingDataHandler, PROBLEM,
     ('स्लेट खुल नहीं पाई', 'स्लेट का एक हिस्सा (tallyhop-slate.data) साइट पर नहीं है', 'फिर से कोशिश करें'),
     'hi-IN,hi,en'),
    ('storage refused', 'Object.defineProperty(window, "indexedDB", {get: function () { return undefined; }});',
     serve.Handler, NOTICE, 'keeps no drawings here', ENGLISH),
    ('storage full', QUOTA, serve.Handler, NOTICE, 'storage is full', ENGLISH),
]


def check_load_failures(folder):
    for what, script, handler, seen, words, languages in LOAD_FAILURES:
        server = serve.make_server(folder, handler=handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        profile = tempfile.mkdtemp(prefix='tallyhop-web-profile-')
        b = cdp.Browser(profile)
        try:
            b.open_page(W, H, 1)
            ask_for(b, languages)
            origin = f'http://127.0.0.1:{server.server_address[1]}'
            if script is QUOTA:
                b.call('Storage.overrideQuotaForOrigin', {'origin': origin, 'quotaSize': 40000})
            elif script:
                b.call('Page.addScriptToEvaluateOnNewDocument', {'source': script})
            b.call('Page.navigate', {'url': origin + '/index.html'})
            text = b.wait_for(seen, 30, f'the page to say what is wrong with {what}')
            words = (words,) if isinstance(words, str) else words
            check(all(w in text for w in words), f'{what}: the page says so ({text!r})')
            lang = b.eval('document.documentElement.lang')
            check(lang == languages[:2], f'{what}: the page is marked as the language it shows ({lang})')
            keep_shot(b, what.replace(' ', '-'))
            if seen == NOTICE:
                b.wait_for(READY, 60, 'the slate to run without storage')
                check_draws(b, what)
        finally:
            b.close()
            server.shutdown()
            shutil.rmtree(profile, ignore_errors=True)


def check_installable(b):
    """The manifest parses without errors and the browser finds nothing against installing."""
    b.wait_for('navigator.serviceWorker.controller !== null', 30, 'the service worker to take the page')
    manifest = b.call('Page.getAppManifest')
    check(manifest.get('url', '').endswith('manifest.webmanifest') and not manifest.get('errors'),
          f'the manifest is read without errors ({manifest.get("errors")})')
    errors = b.call('Page.getInstallabilityErrors').get('installabilityErrors')
    check(errors == [], f'the browser can install the app ({errors})')


def check_draws(b, where):
    b.wait_for(READY, 60, 'the slate to be ready')
    wait_frames(b, 10)
    before = b.screenshot()
    stroke = line(W * 0.35, H * 0.45, W * 0.6, H * 0.5)
    mouse_stroke(b, stroke)
    wait_frames(b, 10)
    share = changed_share(before, b.screenshot(), stroke[2:-2])
    check(share >= 0.8, f'{where}: a stroke shows ({share:.0%} of its points changed)')


def check_offline(folder):
    """After one visit the slate starts and draws with the server gone."""
    server = serve.make_server(folder)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f'http://127.0.0.1:{server.server_address[1]}/index.html'
    profile = tempfile.mkdtemp(prefix='tallyhop-web-profile-')
    b = cdp.Browser(profile)
    try:
        b.open_page(W, H, 1)
        load(b, url)
        check_installable(b)
        server.shutdown()
        server.server_close()
        try:
            urllib.request.urlopen(url, timeout=2)
            raise Failure('the server still answers after being stopped')
        except OSError:
            pass
        load(b, url)
        check_draws(b, 'offline')
    finally:
        b.close()
        shutil.rmtree(profile, ignore_errors=True)


class QuietStatic(http.server.SimpleHTTPRequestHandler):
    """Python's plain static server, as a host without our settings would serve the site."""

    def log_message(self, fmt, *args):
        pass


def check_site(folder):
    """`scripts/web --site` output served from a subfolder by a plain static server."""
    root = tempfile.mkdtemp(prefix='tallyhop-web-site-')
    out = os.path.join(root, 'school', 'slate')
    sitebuild.site(folder, os.path.join(folder, 'icons'), out)
    names = sorted(os.listdir(out))
    hashed = [n for n in names if re.fullmatch(r'tallyhop-slate\.[0-9a-f]{12}\.(js|wasm|data)', n)]
    plain = [n for n in names if not n.endswith(('.gz', '.br')) and n != 'HOSTING.md']
    check(len(hashed) == 3 and all(n + '.gz' in names and n + '.br' in names for n in plain),
          f'the site has hashed names and compressed siblings ({len(names)} files)')
    check(not any(n in names for n in ('CMakeCache.txt', 'compile_commands.json', 'tallyhop-slate.wasm')),
          'the site holds nothing a host does not need')
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(QuietStatic, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix='tallyhop-web-profile-')
    b = cdp.Browser(profile)
    try:
        b.open_page(W, H, 1)
        load(b, f'http://127.0.0.1:{server.server_address[1]}/school/slate/')
        check_draws(b, 'the site in a subfolder')
        check_installable(b)
    finally:
        b.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(root, ignore_errors=True)


def run(folder):
    server = serve.make_server(folder, handler=EchoHandler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f'http://127.0.0.1:{server.server_address[1]}/index.html'
    profile = tempfile.mkdtemp(prefix='tallyhop-web-profile-')
    timings = []
    try:
        # Run 1: a fresh profile, the page at 1280x720, one device pixel per page pixel.
        b = cdp.Browser(profile)
        try:
            b.open_page(W, H, 1)
            wall, first = load(b, url)
            timings.append((wall, first))
            check(b.eval('canvas.width') == W and b.eval('canvas.height') == H,
                  f'the canvas fills the page ({b.eval("canvas.width")}x{b.eval("canvas.height")})')
            check_settings_database(b)
            check(language(b) == 'en', f'an English browser gets the English screens ({language(b)})')
            wait_frames(b, 10)
            blank = b.screenshot()
            ctx = b.eval('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"')
            check(ctx in ('none', 'suspended'), f'no sound before a gesture (audio context {ctx})')
            # A finger first: the sound must start from a touch alone.
            b.call('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
            touch = line(W * 0.40, H * 0.62, W * 0.62, H * 0.72)
            touch_stroke(b, touch)
            wait_frames(b, 10)
            touched = b.screenshot()
            share = changed_share(blank, touched, touch[2:-2])
            check(share >= 0.8, f'a touch stroke shows in the screenshot ({share:.0%} of its points changed)')
            ctx = b.wait_for('Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state == "running" && '
                             '"running"', 5, 'sound after the touch')
            check(ctx == 'running', f'sound runs after the first touch (audio context {ctx})')
            b.call('Emulation.setTouchEmulationEnabled', {'enabled': False})
            mouse = line(W * 0.40, H * 0.40, W * 0.62, H * 0.58)
            mouse_stroke(b, mouse)
            wait_frames(b, 10)
            drawn = b.screenshot()
            share = changed_share(touched, drawn, mouse[2:-2])
            check(share >= 0.8, f'a mouse stroke shows in the screenshot ({share:.0%} of its points changed)')
            # The sound toggle is a stored preference: turn it over, and it must come back so.
            sx, sy = centre_of(b, 'ExitButton')
            mouse_stroke(b, [(sx, sy)])
            wait_frames(b, 10)
            toggled = b.screenshot()
            diff = region_difference(drawn, toggled, sx, sy, 12)
            check(diff > 20, f'tapping the sound button changes it (mean difference {diff:.0f})')
            wait_saved(b)
            # Web requests go through the browser's fetch.
            got = web_request(b, 'index.html')
            check(got[0] == 200 and not got[1] and '<canvas' in got[2], f'a GET through fetch ({got[0]} {got[1]!r})')
            got = web_request(b, 'echo', 'ping')
            check(got == (200, '', 'echo:ping type:text/plain'), f'a POST with a header through fetch ({got})')
            got = web_request(b, 'missing.txt')
            check(got[0] == 404 and got[1] == 'HTTP 404', f'an error status is reported ({got[0]} {got[1]!r})')
            # The page follows a resize.
            b.metrics(1000, 600, 1)
            b.wait_for('canvas.width == 1000 && canvas.height == 600', 10, 'the canvas to follow a resize')
            check(True, 'the canvas follows a resize (1000x600)')
            errors = b.page_errors()
            check(not errors, f'no page errors ({errors[:3]})')
        finally:
            b.close()

        # Run 2: the same profile, half the page size at two device pixels per page pixel, so the
        # picture has the same 1280x720 pixels as before.
        b = cdp.Browser(profile)
        try:
            b.open_page(W // 2, H // 2, 2)
            wall, first = load(b, url)
            timings.append((wall, first))
            check(b.eval('canvas.width') == W and b.eval('canvas.height') == H,
                  f'the canvas has device pixels at ratio 2 ({b.eval("canvas.width")}x{b.eval("canvas.height")})')
            wait_frames(b, 10)
            again = b.screenshot()
            sx, sy = centre_of(b, 'ExitButton')
            same = region_difference(toggled, again, sx * 2, sy * 2, 12)
            fresh = region_difference(drawn, again, sx * 2, sy * 2, 12)
            check(same < fresh, f'the sound preference survives the reload (difference {same:.0f} to the '
                                f'toggled button, {fresh:.0f} to the untouched one)')
            share = changed_share(blank, again, mouse[2:-2])
            check(share >= 0.8, f'the strokes are back after the reload ({share:.0%} of the mouse stroke\'s points)')
            # Escape is the back key: on the slate it asks whether to leave, in the app's own dialog.
            before = b.screenshot()
            for kind in ('keyDown', 'keyUp'):
                b.call('Input.dispatchKeyEvent', {'type': kind, 'key': 'Escape', 'code': 'Escape',
                                                  'windowsVirtualKeyCode': 27, 'nativeVirtualKeyCode': 27})
            wait_frames(b, 30)
            asked = b.screenshot()
            if os.environ.get('WEB_TEST_SHOTS'):
                for name, shot in (('blank', blank), ('drawn', drawn), ('reloaded', again), ('asked', asked)):
                    open(os.path.join(os.environ['WEB_TEST_SHOTS'], name + '.png'), 'wb').write(shot.data)
            share = changed_share(before, asked, [(x, y) for x in range(40, W, 80) for y in range(40, H, 80)])
            check(share > 0.3, f'Escape brings up the question ({share:.0%} of the picture changed)')
            errors = b.page_errors()
            check(not errors, f'no page errors after the reload ({errors[:3]})')
        finally:
            b.close()

        # Run 3: the same profile: the kept drawing downloaded from the gallery.
        downloads = tempfile.mkdtemp(prefix='tallyhop-web-downloads-')
        b = cdp.Browser(profile)
        try:
            b.open_page(W, H, 1)
            timings.append(load(b, url))
            check_download(b, downloads)
            check_second_tab(b, url)
            errors = b.page_errors()
            check(not errors, f'no page errors while downloading ({errors[:3]})')
        finally:
            b.close()
            shutil.rmtree(downloads, ignore_errors=True)

        # Run 4: the back button and quitting.
        b = cdp.Browser(profile)
        try:
            b.open_page(W, H, 1)
            timings.append(load(b, url))
            check_loading_screen(b)
            check_back_and_quit(b)
        finally:
            b.close()

        check_browser_language(url)
        misfit = []
        for device in PORTRAIT:
            misfit += portrait_run(url, *device)
    finally:
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    check_load_failures(folder)
    check_offline(folder)
    check_site(folder)
    for i, (wall, first) in enumerate(timings, 1):
        print(f'web test: load {i}: first frame {first:.0f} ms after navigation start; '
              f'{wall * 1000:.0f} ms from Page.navigate to the first frame seen', flush=True)
    total = gz = 0
    for name, (n, g) in sizes(folder).items():
        print(f'web test: size {name}: {n} bytes, {g} gzipped')
        total += n
        gz += g
    print(f'web test: size in all: {total} bytes, {gz} gzipped')
    if misfit:
        raise Failure(f'{len(misfit)} upright screens do not fit: ' + ' | '.join(misfit))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('folder')
    a = ap.parse_args()
    t0 = time.monotonic()
    try:
        run(a.folder)
    except (Failure, TimeoutError, RuntimeError) as e:
        print(f'web test: FAIL {e}', file=sys.stderr)
        return 1
    print(f'web test: passed in {time.monotonic() - t0:.1f} s')
    return 0


if __name__ == '__main__':
    sys.exit(main())
