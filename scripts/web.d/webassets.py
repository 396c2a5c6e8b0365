#!/usr/bin/env python3
"""The browser build's copy of the assets and its fonts, made smaller for the download: every
sound longer than a click as Ogg Vorbis (the program finds a sound by its name without the
extension), the Latin font cut to the scripts the interface shows and the Devanagari font to
the characters of the translations (PO files) and ASCII. Files that came out the same are not
written again, so the page is packed again only when something changed.
  webassets.py ASSETS OUT_ASSETS FONT OUT_FONT DEVANAGARI_FONT OUT_DEVANAGARI_FONT [PO_FILE...]"""
import os
import shutil
import subprocess
import sys
import tempfile

# Below this a sound is a click: Vorbis's own headers would take about as much.
SMALLEST_ENCODED = 8192
# Vorbis quality (0-10): the music and the chimes play through a tablet's speaker.
QUALITY = '4'
# Latin with its accents and extensions, punctuation, currency, arrows, maths and the
# geometric shapes and symbols a label may carry.
KEPT = ('U+0000-024F,U+0300-036F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-218F,U+2190-21FF,'
        'U+2200-22FF,U+25A0-25FF,U+2600-27BF,U+FFFD')


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + '.tmp', 'wb') as f:
        f.write(data)
    os.replace(path + '.tmp', path)


def run(args, what):
    r = subprocess.run(args, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f'webassets: {what} failed ({" ".join(args)}): {r.stderr.strip()}')


def encoded(wav):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'sound.ogg')
        # --serial: the same bytes from every build
        run(['oggenc', '--quiet', '--serial', '1', '-q', QUALITY, '-o', out, wav], f'encoding {wav}')
        with open(out, 'rb') as f:
            return f.read()


# The Devanagari font draws whole texts, their names and numbers too: ASCII, the general
# punctuation, the rupee sign and the dotted circle HarfBuzz shows under a stray mark.
DEVANAGARI_KEPT = 'U+0020-007E,U+00A0,U+2000-206F,U+20B9,U+25CC'


def po_characters(files):
    """Every character of the PO files (their comments too: a few more glyphs, no parser)."""
    chars = set()
    for name in files:
        with open(name, encoding='utf-8') as f:
            chars.update(f.read())
    return ','.join(f'U+{ord(c):04X}' for c in sorted(chars) if ord(c) >= 0x20)


def subset(font, kept=KEPT):
    import logging
    from fontTools import subset as ft  # python3-fonttools
    logging.getLogger('fontTools').setLevel(logging.ERROR)  # tables it drops are not news
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, 'font.ttf')
        try:
            ft.main([font, f'--unicodes={kept}', '--layout-features=*', '--name-IDs=*', '--notdef-outline',
                     '--recalc-timestamp=false', '--drop-tables+=FFTM', f'--output-file={out}'])
        except Exception as e:  # noqa: BLE001 - said with the font's name, then stopped
            raise SystemExit(f'webassets: cutting the font {font} failed: {e}')
        with open(out, 'rb') as f:
            return f.read()


def main():
    if len(sys.argv) < 7:
        raise SystemExit(__doc__)
    assets, out, font, out_font, deva_font, out_deva_font = sys.argv[1:7]
    po_files = sys.argv[7:]
    wanted = set()
    for root, _, files in os.walk(assets):
        for name in files:
            src = os.path.join(root, name)
            rel = os.path.relpath(src, assets)
            if name.lower().endswith('.wav') and os.path.getsize(src) >= SMALLEST_ENCODED:
                rel = rel[:-4] + '.ogg'
                data = encoded(src)
            else:
                with open(src, 'rb') as f:
                    data = f.read()
            wanted.add(rel)
            write_if_changed(os.path.join(out, rel), data)
    for root, _, files in os.walk(out):  # an asset removed or renamed since
        for name in files:
            path = os.path.join(root, name)
            if os.path.relpath(path, out) not in wanted:
                os.remove(path)
    write_if_changed(out_font, subset(font))
    deva_kept = DEVANAGARI_KEPT + (',' + po_characters(po_files) if po_files else '')
    write_if_changed(out_deva_font, subset(deva_font, deva_kept))
    return 0


if __name__ == '__main__':
    sys.exit(main())
