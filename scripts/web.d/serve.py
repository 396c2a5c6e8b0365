#!/usr/bin/env python3
"""Serves the web build's folder on 127.0.0.1 (a page's preloaded data and fetches need http)."""
import argparse
import functools
import http.server
import re
import sys


HASHED = re.compile(r'\.[0-9a-f]{12}\.[a-z]+$')


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream',
                      '.webmanifest': 'application/manifest+json', '.ico': 'image/x-icon'}

    def end_headers(self):
        # As a host should: a hashed name never changes, anything else is checked every time.
        path = self.path.split('?', 1)[0]
        self.send_header('Cache-Control', 'public, max-age=31536000, immutable' if HASHED.search(path) else 'no-cache')
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page that stops reading (a reload, a load it gave up) is no fault of the server.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def make_server(folder, port=0, verbose=False, handler=Handler):
    server = Server(('127.0.0.1', port), functools.partial(handler, directory=folder))
    server.verbose = verbose
    return server


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('folder')
    ap.add_argument('--port', type=int, default=8020)
    a = ap.parse_args()
    server = make_server(a.folder, a.port, verbose=True)
    print(f'web: the slate is at http://127.0.0.1:{server.server_address[1]}/  (Ctrl-C stops)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
