"""Headless chromium driven over --remote-debugging-pipe (JSON messages ending in NUL on fd 3/4)."""
import base64
import json
import os
import shutil
import subprocess
import time
import zlib


def chromium_binary():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError('no chromium on PATH (scripts/web installs it)')


class PageError(RuntimeError):
    """What the page threw while evaluating an expression."""


class Browser:
    def __init__(self, profile, extra_args=()):
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()

        def wire():  # in the child: the pipe ends become fds 3 and 4
            a, b = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(a, 3)
            os.dup2(b, 4)

        args = [chromium_binary(), '--headless=new', '--no-sandbox', '--remote-debugging-pipe',
                '--user-data-dir=' + profile, '--enable-unsafe-swiftshader', '--no-first-run',
                '--no-default-browser-check', '--disable-background-networking', '--mute-audio',
                *extra_args, 'about:blank']
        self.proc = subprocess.Popen(args, preexec_fn=wire, close_fds=False, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self._buf = b''
        self._next = 0
        self.events = []
        self.session = None

    def _send(self, method, params, session):
        self._next += 1
        msg = {'id': self._next, 'method': method, 'params': params or {}}
        if session:
            msg['sessionId'] = session
        os.write(self._to_child, json.dumps(msg).encode() + b'\0')
        return self._next

    def _read(self, timeout):
        deadline = time.monotonic() + timeout
        while b'\0' not in self._buf:
            import select
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError('chromium did not answer in time')
            ready, _, _ = select.select([self._from_child], [], [], left)
            if ready:
                chunk = os.read(self._from_child, 1 << 20)
                if not chunk:
                    raise RuntimeError('chromium closed its debugging pipe')
                self._buf += chunk
        raw, self._buf = self._buf.split(b'\0', 1)
        return json.loads(raw)

    def call(self, method, params=None, session=True, timeout=30):
        sid = self.session if session is True else session
        want = self._send(method, params, sid)
        while True:
            msg = self._read(timeout)
            if msg.get('id') == want:
                if 'error' in msg:
                    raise RuntimeError(f'{method}: {msg["error"]}')
                return msg.get('result', {})
            self.events.append(msg)

    def open_page(self, width, height, scale, mobile=False):
        target = self.call('Target.createTarget', {'url': 'about:blank'}, session=None)['targetId']
        self.session = self.call('Target.attachToTarget', {'targetId': target, 'flatten': True},
                                 session=None)['sessionId']
        self.call('Page.enable')
        self.call('Runtime.enable')
        self.metrics(width, height, scale, mobile)

    def metrics(self, width, height, scale, mobile=False):
        """The page's size in page pixels; `mobile` is a phone's or tablet's browser (its viewport tag counts)."""
        self.call('Emulation.setDeviceMetricsOverride',
                  {'width': width, 'height': height, 'deviceScaleFactor': scale, 'mobile': mobile})

    def eval(self, expression):
        r = self.call('Runtime.evaluate', {'expression': expression, 'returnByValue': True})
        if 'exceptionDetails' in r:
            d = r['exceptionDetails']
            raise PageError(f'page: {expression}: {d.get("text")} {d.get("exception", {}).get("description", "")}')
        return r['result'].get('value')

    def wait_for(self, expression, timeout, what, poll=0.01):
        # A page still on its way (the old document, or the new one before its scripts ran)
        # throws on what the loaded one answers: that is not an answer yet.
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            try:
                v = self.eval(expression)
            except PageError as e:
                v, last = None, e
            if v:
                return v
            time.sleep(poll)
        raise TimeoutError(f'waited {timeout} s for {what} ({expression}){f"; last: {last}" if last else ""}')

    def screenshot(self, clip=None):
        """The page, or only the part `clip` = (x, y, width, height) of it, in page pixels: a large
        page's pixels take long to decode here."""
        params = {'format': 'png'}
        if clip:
            params['clip'] = {'x': clip[0], 'y': clip[1], 'width': clip[2], 'height': clip[3], 'scale': 1}
        data = self.call('Page.captureScreenshot', params)['data']
        return Png(base64.b64decode(data))

    def page_errors(self):
        out = []
        for m in self.events:
            if m.get('method') == 'Runtime.exceptionThrown':
                d = m['params']['exceptionDetails']
                out.append(d.get('exception', {}).get('description') or d.get('text'))
            elif m.get('method') == 'Runtime.consoleAPICalled' and m['params'].get('type') == 'error':
                out.append(' '.join(str(a.get('value', a.get('description', ''))) for a in m['params']['args']))
        return out

    def console(self):
        return [' '.join(str(a.get('value', '')) for a in m['params']['args'])
                for m in self.events if m.get('method') == 'Runtime.consoleAPICalled']

    def close(self):
        try:
            self.call('Browser.close', session=None, timeout=10)
        except (RuntimeError, TimeoutError, OSError):
            pass
        try:
            self.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self._to_child)
        os.close(self._from_child)


class Png:
    """An 8-bit RGB or RGBA PNG, decoded: pixel(x, y) is (r, g, b)."""

    def __init__(self, data):
        assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
        self.data = data
        pos, idat = 8, b''
        while pos < len(data):
            n = int.from_bytes(data[pos:pos + 4], 'big')
            kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
            pos += 12 + n
            if kind == b'IHDR':
                self.width, self.height = int.from_bytes(body[0:4], 'big'), int.from_bytes(body[4:8], 'big')
                depth, colour, interlace = body[8], body[9], body[12]
                assert depth == 8 and colour in (2, 6) and interlace == 0, 'unsupported PNG'
                self.channels = 3 if colour == 2 else 4
            elif kind == b'IDAT':
                idat += body
        raw = zlib.decompress(idat)
        c, stride = self.channels, self.width * self.channels
        rows, prev = [], bytearray(stride)
        for y in range(self.height):
            f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
            for i in range(stride):
                a = line[i - c] if i >= c else 0
                b = prev[i]
                if f == 1:
                    line[i] = (line[i] + a) & 255
                elif f == 2:
                    line[i] = (line[i] + b) & 255
                elif f == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                elif f == 4:
                    cc = prev[i - c] if i >= c else 0
                    p = a + b - cc
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - cc)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else cc)) & 255
            rows.append(bytes(line))
            prev = line
        self.rows = rows

    def pixel(self, x, y):
        i = int(x) * self.channels
        r = self.rows[int(y)]
        return r[i], r[i + 1], r[i + 2]
