#!/usr/bin/env python3
"""Loads a recorded state and variants of it into mdrun and saves again, so that a change to
the state files shows as a changed line: the state as saved, older versions of it, its
add-on blocks cut short or old-style, every record's fields filled with one value, and
random byte patches. Each is resumed for 0 and 20 frames; a line holds the exit status, the
message and checksums of the state saved, the memories and the frame hashes.
Usage: state_variants.py MDRUN STATE OUT_FILE -- MDRUN_ARGS...   (called by record.sh)"""
import os
import random
import subprocess
import sys
import tempfile
import zlib

BASE = 140408  # the Mega Drive family file's base part
MCD, MARS, MARS_OLD, SVP = 979827, 536263, 534085, 134252


def variants(data, seed):
    v = {'same': data}
    if data[:3] == b'GST':
        for version in (0, 1, 3, 4):
            v[f'version{version}'] = patch(data, {0x50: version})
        v['no-extensions'] = patch(data, {0x53: 0})
        v['context-only'] = patch(data, {0x53: 0x80})
        for ext in (1, 2):
            v[f'ext-version{ext}'] = patch(data, {0x08: ext})
        if len(data) in (BASE + MARS, BASE + MCD + MARS):
            v['old-32x'] = data[:len(data) - MARS + MARS_OLD]
            v['cut-32x-tail'] = data[:len(data) - MARS + MARS_OLD + 100]
        if len(data) > BASE:
            v['cut-block'] = data[:-1]
        ranges = [(4, 0x50), (0x54, 0x474)]
        if len(data) in (BASE + MCD, BASE + MCD + MARS):
            ranges += [(BASE, BASE + 0x60), (BASE + MCD - 1400, BASE + MCD)]
        if len(data) in (BASE + MARS, BASE + MCD + MARS):
            m = len(data) - MARS
            ranges += [(m, m + 1024), (m + 0x82600, m + MARS)]
        if len(data) == BASE + SVP:
            ranges += [(len(data) - 200, len(data))]
    else:
        # This program's trailer: 21 bytes, its version at byte 4, the model saved on last;
        # version 1 ended before the model.
        trailer = len(data) - 21
        v['no-trailer'] = data[:trailer]
        v['trailer-version0'] = patch(data, {trailer + 4: 0})
        v['trailer-version1'] = patch(data[:-1], {trailer + 4: 1})
        v['other-model'] = patch(data, {len(data) - 1: data[-1] ^ 1})
        v['cut-trailer'] = data[:-2]
        # Cut so that only part of the trailer's mark is left.
        for left in (3, 2, 1):
            v[f'cut-to-mark{left}'] = data[:trailer + left]
        v['short'] = data[:1000]
        ranges = [(8, 0x78), (trailer + 5, trailer + 20)]
    for value in (0xFF, 0x80, 0x7F, 0x03, 0x55):
        d = bytearray(data)
        for a, b in ranges:
            d[a:b] = bytes([value]) * (b - a)
        v[f'fill{value:02x}'] = bytes(d)
    rnd = random.Random(seed)
    for i in range(40):
        d = bytearray(data)
        for _ in range(rnd.choice((1, 4, 16))):
            at = rnd.randrange(len(d)) if rnd.random() < 0.5 else rnd.randrange(min(len(d), 0x500))
            if len(d) > BASE and rnd.random() < 0.5:
                at = rnd.randrange(BASE, len(d))
            d[at] = rnd.randrange(256)
        v[f'patch{i}'] = bytes(d)
    return v


def patch(data, changes):
    d = bytearray(data)
    for at, value in changes.items():
        d[at] = value
    return bytes(d)


def crc(path):
    try:
        with open(path, 'rb') as f:
            return f'{zlib.crc32(f.read()):08x}'
    except OSError:
        return '-'


def main():
    argv = sys.argv[1:]
    if len(argv) < 4 or argv[3] != '--':
        sys.exit(__doc__)
    mdrun, state, out, args = argv[0], argv[1], argv[2], argv[4:]
    with open(state, 'rb') as f:
        data = f.read()
    if len(data) < 1000 or data[:3] not in (b'GST', b'QSM'):
        sys.exit(f'{state}: no state of this program')
    lines = []
    with tempfile.TemporaryDirectory() as tmp:
        src, dst, ram = (os.path.join(tmp, n) for n in ('in', 'out', 'ram'))
        for name, d in variants(data, os.path.basename(state)).items():
            with open(src, 'wb') as f:
                f.write(d)
            for frames in (0, 20):
                for p in (dst, ram):
                    if os.path.exists(p):
                        os.remove(p)
                r = subprocess.run([mdrun, *args, '--frames', str(frames), '--load-state', src, '--save-state', dst,
                                    '--dump-ram', ram, '--frame-hashes'], capture_output=True)
                said = [l for l in r.stderr.decode(errors='replace').replace(src, 'STATE').splitlines()
                        if ' fps ' not in l]
                lines.append(f'{name} {frames}: exit {r.returncode} state {crc(dst)} ram {crc(ram)} '
                             f'hashes {zlib.crc32(r.stdout):08x} {" / ".join(said)}')
    with open(out, 'w') as f:
        f.write('\n'.join(lines) + '\n')


main()
