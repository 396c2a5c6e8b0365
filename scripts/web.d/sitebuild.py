#!/usr/bin/env python3
"""What makes the web build an installable, offline app, and the folder a static host serves.

    sitebuild.py BUILD ICONS              the manifest, the icons and the service worker into BUILD
    sitebuild.py BUILD ICONS --site DIR   only what a host needs into DIR: the program's files under
                                     content-hashed names, each with a .gz and a .br beside it,
                                     and HOSTING.md with the server settings
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys

PROGRAM = {'js': 'tallyhop-slate.js', 'wasm': 'tallyhop-slate.wasm', 'data': 'tallyhop-slate.data'}
ICONS = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'favicon.ico']
THEME = '#2e5e3e'  # the board's green, as in index.html
MANIFEST = {
    'name': 'Tallyhop Slate',
    'short_name': 'Slate',
    'description': 'A drawing slate for young children.',
    'id': './',
    'start_url': './index.html',
    'scope': './',
    'display': 'fullscreen',
    'orientation': 'any',
    'background_color': THEME,
    'theme_color': THEME,
    'icons': [
        {'src': 'icon-192.png', 'sizes': '192x192', 'type': 'image/png'},
        {'src': 'icon-512.png', 'sizes': '512x512', 'type': 'image/png'},
        {'src': 'icon-maskable-512.png', 'sizes': '512x512', 'type': 'image/png', 'purpose': 'maskable'},
    ],
}
FILES_LINE = re.compile(r'^( *var SLATE_FILES = ).*;$', re.M)
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
TEXTS = 'src/platform/web/texts.js'
# The page's text table, by name (the source) or already put in (a page built in place).
TEXTS_SCRIPT = re.compile(r'<script id="slate-texts"[^>]*>.*?</script>', re.S)
CATALOGUES_LINE = re.compile(r'^( *var CATALOGUES = ).*;$', re.M)

HOSTING = """# Hosting Tallyhop Slate

Copy every file of this folder to the web server, into any folder. The names with a hash
(`tallyhop-slate.1a2b3c4d5e6f.wasm`) change with every build, so they may be cached for good;
`index.html` and `sw.js` must be checked on every visit, so that a new build reaches the
families on their next visit. Each file has a `.gz` and a `.br` beside it to send in its place.

## nginx (in the server block; /slate/ is the folder the files were copied to)

Debian's nginx (1.22) already sends `.wasm` as `application/wasm` (`/etc/nginx/mime.types`); an
older one needs `application/wasm wasm;` added to that file's `types` block.

    location /slate/ {
        gzip_static on;             # sends file.gz for file (ngx_http_gzip_static_module)
        # brotli_static on;         # with the ngx_brotli module installed
        add_header Cache-Control "no-cache";
        location ~ "\\.[0-9a-f]{12}\\.(js|wasm|data)$" {
            gzip_static on;
            add_header Cache-Control "public, max-age=31536000, immutable";
        }
    }

## Apache (.htaccess in that folder; mod_rewrite, mod_headers, mod_mime)

    AddType application/wasm .wasm
    AddType application/manifest+json .webmanifest
    RewriteEngine On
    RewriteCond %{HTTP:Accept-Encoding} br
    RewriteCond %{REQUEST_FILENAME}.br -f
    RewriteRule ^(.+)$ $1.br [L]
    RewriteCond %{HTTP:Accept-Encoding} gzip
    RewriteCond %{REQUEST_FILENAME}.gz -f
    RewriteRule ^(.+)$ $1.gz [L]
    <FilesMatch "\\.br$">
      Header set Content-Encoding br
      Header append Vary Accept-Encoding
    </FilesMatch>
    <FilesMatch "\\.gz$">
      Header set Content-Encoding gzip
      Header append Vary Accept-Encoding
    </FilesMatch>
    <FilesMatch "\\.(js|wasm|data)(\\.gz|\\.br)?$">
      Header set Cache-Control "public, max-age=31536000, immutable"
    </FilesMatch>
    <FilesMatch "^(index\\.html|sw\\.js)(\\.gz|\\.br)?$">
      Header set Cache-Control "no-cache"
    </FilesMatch>
    # The compressed siblings keep the type of the file they stand for.
    <FilesMatch "\\.wasm\\.(gz|br)$">
      ForceType application/wasm
    </FilesMatch>
    <FilesMatch "\\.js\\.(gz|br)$">
      ForceType text/javascript
    </FilesMatch>
    <FilesMatch "\\.data\\.(gz|br)$">
      ForceType application/octet-stream
    </FilesMatch>
    <FilesMatch "\\.html\\.(gz|br)$">
      ForceType text/html
    </FilesMatch>
"""


def digest(path, n=12):
    h = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            h.update(block)
    return h.hexdigest()[:n]


def worker(files, version):
    """The service worker: precaches `files` under `version` and answers from them offline."""
    here = os.path.dirname(os.path.abspath(__file__))
    template = open(os.path.join(here, '..', '..', 'src', 'platform', 'web', 'sw.js')).read()
    return template.replace('/*VERSION*/""', json.dumps(version)).replace('/*FILES*/[]', json.dumps(files))


def mo_texts(data):
    """{msgid: msgstr} of a compiled catalogue, without its header, plurals or contexts."""
    order = '<' if data[:4] == b'\xde\x12\x04\x95' else '>'
    _, _, count, originals, translations = struct.unpack(order + '5I', data[:20])
    def string(table, i):
        length, offset = struct.unpack_from(order + '2I', data, table + 8 * i)
        return data[offset:offset + length].decode('utf-8')
    texts = {}
    for i in range(count):
        msgid = string(originals, i)
        if msgid and '\0' not in msgid and '\4' not in msgid:
            texts[msgid] = string(translations, i)
    return texts


def page_catalogues(root=SOURCE):
    """Each language of po/LINGUAS: the translations of the page's own texts, from its .po."""
    catalogues = {}
    for lang in open(os.path.join(root, 'po', 'LINGUAS')).read().split('\n'):
        lang = lang.strip()
        if not lang or lang.startswith('#'):
            continue
        picked = subprocess.run(['msggrep', '--location=' + TEXTS, os.path.join(root, 'po', lang + '.po')],
                                check=True, capture_output=True).stdout
        mo = subprocess.run(['msgfmt', '--output-file=-', '-'], input=picked, check=True, capture_output=True).stdout
        catalogues[lang] = mo_texts(mo)
    return catalogues


def texts_script(root=SOURCE):
    """The page's text table as an inline script, with every language's words in it."""
    table = open(os.path.join(root, TEXTS)).read()
    words = json.dumps(page_catalogues(root), ensure_ascii=False, sort_keys=True).replace('</', '<\\/')
    if not CATALOGUES_LINE.search(table):
        raise SystemExit(f'web: {TEXTS} has no "var CATALOGUES = ...;" line to fill in')
    table = CATALOGUES_LINE.sub(lambda m: m.group(1) + words + ';', table, count=1)
    return '<script id="slate-texts">\n' + table + '</script>'


def write_page(src, dst, files):
    page = open(src).read()
    if not FILES_LINE.search(page):
        raise SystemExit(f'web: {src} has no "var SLATE_FILES = ...;" line to fill in')
    if not TEXTS_SCRIPT.search(page):
        raise SystemExit(f'web: {src} has no <script id="slate-texts"> to put the page\'s texts in')
    page = FILES_LINE.sub(lambda m: m.group(1) + json.dumps(files) + ';', page, count=1)
    script = texts_script()
    page = TEXTS_SCRIPT.sub(lambda m: script, page, count=1)
    open(dst, 'w').write(page)


def with_sizes(build, files):
    """The loading screen's whole, known before any answer's length (a compressed one has none)."""
    return {**files, 'wasmBytes': os.path.getsize(os.path.join(build, PROGRAM['wasm'])),
            'dataBytes': os.path.getsize(os.path.join(build, PROGRAM['data']))}


def app_files(folder, icons, names):
    """The manifest, the icons and the worker into `folder`, whose program files are `names`."""
    for icon in ICONS:
        shutil.copyfile(os.path.join(icons, icon), os.path.join(folder, icon))
    with open(os.path.join(folder, 'manifest.webmanifest'), 'w') as f:
        json.dump(MANIFEST, f, indent=1)
    cached = ['index.html', 'manifest.webmanifest', *ICONS, names['js'], names['wasm'], names['data']]
    # The version follows every cached file's bytes: a new build is a new worker.
    version = hashlib.sha256(''.join(digest(os.path.join(folder, n)) for n in cached).encode()).hexdigest()[:12]
    with open(os.path.join(folder, 'sw.js'), 'w') as f:
        f.write(worker(cached, version))
    return cached + ['sw.js']


def compress(path):
    data = open(path, 'rb').read()
    with open(path + '.gz', 'wb') as f:
        f.write(gzip.compress(data, 9, mtime=0))
    subprocess.run(['brotli', '--force', '--best', '--output=' + path + '.br', path], check=True)


def site(build, icons, out):
    if os.path.exists(out) and os.listdir(out):
        if not os.path.exists(os.path.join(out, 'HOSTING.md')):
            raise SystemExit(f'web: {out} is not empty and holds no earlier site build; choose an empty folder')
        shutil.rmtree(out)
    os.makedirs(out, exist_ok=True)
    files = {}
    for kind, name in PROGRAM.items():
        stem, ext = os.path.splitext(name)
        hashed = f'{stem}.{digest(os.path.join(build, name))}{ext}'
        shutil.copyfile(os.path.join(build, name), os.path.join(out, hashed))
        files[kind] = hashed
    write_page(os.path.join(build, 'index.html'), os.path.join(out, 'index.html'), with_sizes(build, files))
    for name in app_files(out, icons, files):
        compress(os.path.join(out, name))
    with open(os.path.join(out, 'HOSTING.md'), 'w') as f:
        f.write(HOSTING)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('build')
    ap.add_argument('icons')
    ap.add_argument('--site')
    a = ap.parse_args()
    if a.site:
        site(a.build, a.icons, a.site)
        print(f'web: the site is in {a.site} ({len(os.listdir(a.site))} files; HOSTING.md says how to serve it)')
    else:
        page = os.path.join(a.build, 'index.html')
        write_page(page, page, with_sizes(a.build, PROGRAM))
        app_files(a.build, a.icons, PROGRAM)
    return 0


if __name__ == '__main__':
    sys.exit(main())
