#!/usr/bin/env python3
"""Builds the archive built into the program: the noise, light-gun cursor, CD tray and
Game Gear case pictures, drawn here from simple shapes, packed as a ZIP with one stored
member and three deflated ones (fixed-Huffman or stored DEFLATE blocks, whichever is
smaller), written as a C array body.

Usage: mkarchive.py OUTPUT.inc [ARCHIVE.zip]
"""
import math
import struct
import sys

# ---- pictures -----------------------------------------------------------------------

def xorshift(seed):
    state = seed
    while True:
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        yield state


def noise_picture():
    """17,024 grey levels 6..31: 16,384 possible line starts plus one 640-pixel line."""
    rnd = xorshift(0x1F2E3D4C)
    out = bytearray()
    streak = 0
    while len(out) < 16384 + 640:
        a, b = next(rnd), next(rnd)
        level = 6 + ((a % 26) + (b % 26)) // 2
        if streak:
            level += 5
            streak -= 1
        elif a >> 26 == 0:
            streak = 3 + (b >> 28)  # a short bright run, as on a weak signal
        out.append(min(31, level))
    return bytes(out)


def inverted(shown_rows):
    """Pictures of the on-screen display store 31 - level."""
    return bytes(31 - v for row in shown_rows for v in row)


def cursor_picture():
    """16 x 16 crosshair; shown level 0 is transparent, so the background stays 0."""
    size = 16
    shown = [[0] * size for _ in range(size)]
    c = 7.5
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            on_ring = 5.3 <= d <= 6.5
            on_cross = (x in (7, 8) and (y <= 4 or y >= 11)) or (y in (7, 8) and (x <= 4 or x >= 11))
            if on_ring or on_cross:
                shown[y][x] = 31
    # A dark half-transparent halo keeps the cursor visible on light pictures.
    halo = [row[:] for row in shown]
    for y in range(size):
        for x in range(size):
            if shown[y][x]:
                continue
            near = any(0 <= y + dy < size and 0 <= x + dx < size and shown[y + dy][x + dx] == 31
                       for dy in (-1, 0, 1) for dx in (-1, 0, 1))
            if near:
                halo[y][x] = 10
    return inverted(halo)


def tray_picture():
    """96 x 35: an open CD tray holding a disc, seen slightly from above."""
    w, h = 96, 35
    shown = [[0] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            v = 0
            if 2 <= x <= 93 and 20 <= y <= 33:
                v = 22 if y == 20 else 9 if y == 33 or x in (2, 93) else 14
            ex, ey = (x - 47.5) / 31.0, (y - 15.0) / 12.5
            d = math.hypot(ex, ey)
            if d <= 1.0:
                v = 24 + int(4 * (1 - ey) / 2) if d > 0.42 else 18
                if d <= 0.2:
                    v = 3  # the centre hole
                elif 0.9 <= d:
                    v = 30  # the rim catches the light
            shown[y][x] = min(31, v)
    return inverted(shown)


GG_PALETTE = (
    [(0, 0, 0)] +                                                     # 0 screen window
    [(24 + 10 * i, 24 + 10 * i, 28 + 11 * i) for i in range(8)] +      # 1-8 greys
    [(16, 16, 20), (30, 40, 120), (70, 110, 200), (220, 30, 30),       # 9 bezel, 10-11 stripes, 12 LED
     (40, 40, 48), (130, 130, 140), (10, 10, 12)] +                    # 13-14 buttons, 15 speaker holes
    [(92 - 3 * i, 92 - 3 * i, 100 - 3 * i) for i in range(16)]         # 16-31 body shading, top to bottom
)


def gg_case_picture():
    """256-byte header (32 RGB colours at 128..223) and 320 x 240 colour numbers 0..31.
    The console screen is the 160 x 144 window at x 80..239, y 48..191."""
    w, h = 320, 240
    pic = [[16 + min(15, y * 16 // h) for x in range(w)] for y in range(h)]

    def fill_round_rect(x0, y0, x1, y1, r, colour):
        for y in range(max(0, y0), min(h, y1 + 1)):
            for x in range(max(0, x0), min(w, x1 + 1)):
                cx = min(max(x, x0 + r), x1 - r)
                cy = min(max(y, y0 + r), y1 - r)
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    pic[y][x] = colour

    def fill_circle(cx, cy, r, colour):
        for y in range(max(0, int(cy - r - 1)), min(h, int(cy + r + 2))):
            for x in range(max(0, int(cx - r - 1)), min(w, int(cx + r + 2))):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    pic[y][x] = colour

    # Outer edge of the case, darker.
    for y in range(h):
        for x in range(w):
            if min(x, y, w - 1 - x, h - 1 - y) < 3:
                pic[y][x] = 2
    fill_round_rect(62, 30, 257, 209, 12, 9)         # bezel
    fill_round_rect(78, 46, 241, 193, 2, 1)          # thin frame round the screen
    fill_round_rect(80, 48, 239, 191, 0, 0)          # the screen window
    for y in (198, 199):
        for x in range(92, 228):
            pic[y][x] = 10
    for y in (202, 203):
        for x in range(92, 228):
            pic[y][x] = 11
    fill_circle(71, 40, 2, 12)                       # power lamp
    # Direction pad in its dish.
    fill_circle(36, 120, 27, 3)
    fill_round_rect(14, 114, 58, 126, 2, 13)
    fill_round_rect(30, 98, 42, 142, 2, 13)
    for x in range(15, 58):
        pic[114][x] = 14
    for y in range(99, 113):
        pic[y][30] = 14
    # Buttons 1 and 2, and start.
    for cx, cy in ((274, 130), (300, 110)):
        fill_circle(cx, cy, 12, 3)
        fill_circle(cx, cy, 9, 13)
        for a in range(200, 290, 4):
            t = math.radians(a)
            pic[int(cy + 8 * math.sin(t))][int(cx + 8 * math.cos(t))] = 14
    fill_round_rect(282, 160, 296, 166, 3, 10)
    # Speaker holes.
    for yy in range(34, 74, 7):
        for xx in range(266, 312, 7):
            fill_circle(xx, yy, 1.6, 15)

    header = bytearray(256)
    for i, (r, g, b) in enumerate(GG_PALETTE):
        header[128 + 3 * i:128 + 3 * i + 3] = bytes((r, g, b))
    return bytes(header) + bytes(v for row in pic for v in row)


# ---- DEFLATE (fixed Huffman with LZ77, or stored) ------------------------------------

LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59,
               67, 83, 99, 115, 131, 163, 195, 227, 258]
LENGTH_EXTRA = [0] * 8 + [1] * 4 + [2] * 4 + [3] * 4 + [4] * 4 + [5] * 4 + [0]
DIST_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577]
DIST_EXTRA = [0, 0, 0, 0] + [i // 2 for i in range(2, 28)]


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def bits(self, value, count):
        self.acc |= value << self.n
        self.n += count
        while self.n >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.n -= 8

    def code(self, code, length):
        """Huffman codes go most significant bit first."""
        rev = 0
        for i in range(length):
            rev |= ((code >> i) & 1) << (length - 1 - i)
        self.bits(rev, length)

    def align(self):
        if self.n:
            self.bits(0, 8 - self.n)


def fixed_literal(bw, sym):
    if sym < 144:
        bw.code(0x30 + sym, 8)
    elif sym < 256:
        bw.code(0x190 + sym - 144, 9)
    elif sym < 280:
        bw.code(sym - 256, 7)
    else:
        bw.code(0xC0 + sym - 280, 8)


def lz77(data, start, end):
    """Greedy matches within 32 KB, as (literal,) or (length, distance) tuples."""
    heads = {}
    tokens = []
    i = start
    for j in range(max(0, start - 32768), start):
        heads.setdefault(data[j:j + 3], []).append(j)
    while i < end:
        best_len, best_dist = 0, 0
        key = data[i:i + 3]
        if i + 3 <= end:
            for j in reversed(heads.get(key, [])[-48:]):
                if i - j > 32768:
                    break
                n = 3
                limit = min(258, end - i)
                while n < limit and data[j + n] == data[i + n]:
                    n += 1
                if n > best_len:
                    best_len, best_dist = n, i - j
                    if n == limit:
                        break
        step = best_len if best_len >= 3 else 1
        tokens.append((best_len, best_dist) if best_len >= 3 else (data[i],))
        for k in range(i, i + step):
            heads.setdefault(data[k:k + 3], []).append(k)
        i += step
    return tokens


def fixed_block(bw, tokens, final):
    bw.bits(1 if final else 0, 1)
    bw.bits(1, 2)
    for t in tokens:
        if len(t) == 1:
            fixed_literal(bw, t[0])
            continue
        length, dist = t
        li = max(i for i in range(29) if LENGTH_BASE[i] <= length)
        fixed_literal(bw, 257 + li)
        bw.bits(length - LENGTH_BASE[li], LENGTH_EXTRA[li])
        di = max(i for i in range(30) if DIST_BASE[i] <= dist)
        bw.code(di, 5)
        bw.bits(dist - DIST_BASE[di], DIST_EXTRA[di])
    fixed_literal(bw, 256)


def stored_block(bw, chunk, final):
    bw.bits(1 if final else 0, 1)
    bw.bits(0, 2)
    bw.align()
    bw.bits(len(chunk), 16)
    bw.bits(len(chunk) ^ 0xFFFF, 16)
    bw.out += chunk


def deflate(data):
    """Blocks of 16 KB, each fixed-Huffman or stored, whichever is smaller."""
    bw = BitWriter()
    block = 16384
    for start in range(0, len(data), block):
        end = min(len(data), start + block)
        final = end == len(data)
        trial = BitWriter()
        trial.acc, trial.n = bw.acc, bw.n
        fixed_block(trial, lz77(data, start, end), final)
        if len(trial.out) < end - start + 5:
            bw.out += trial.out
            bw.acc, bw.n = trial.acc, trial.n
        else:
            stored_block(bw, data[start:end], final)
    bw.align()
    return bytes(bw.out)


# ---- ZIP ------------------------------------------------------------------------------

def crc32(data):
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88320 if c & 1 else c >> 1
        table.append(c)
    crc = 0xFFFFFFFF
    for b in data:
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8)
    return crc ^ 0xFFFFFFFF


def zip_archive(members):
    body = bytearray()
    central = bytearray()
    for name, data, method in members:
        packed = deflate(data) if method == 8 else data
        crc = crc32(data)
        fields = (20, 0, method, 0, 0x21, crc, len(packed), len(data), len(name), 0)
        offset = len(body)
        body += struct.pack('<IHHHHHIIIHH', 0x04034B50, *fields) + name
        body += packed
        central += struct.pack('<IH', 0x02014B50, 20) + struct.pack('<HHHHHIIIHH', *fields)
        central += struct.pack('<HHHII', 0, 0, 0, 0, offset) + name
    end = struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, len(members), len(members), len(central), len(body), 0)
    return bytes(body + central + end)


def main():
    members = [
        (b'CDTray.raw', tray_picture(), 8),
        (b'STATIC_8.raw', noise_picture(), 8),
        (b'gg_nor.all', gg_case_picture(), 8),
        (b'Cursor_8.raw', cursor_picture(), 0),
    ]
    sizes = {b'CDTray.raw': 3360, b'STATIC_8.raw': 17024, b'gg_nor.all': 77056, b'Cursor_8.raw': 256}
    for name, data, _ in members:
        assert len(data) == sizes[name], name
    archive = zip_archive(members)
    lines = []
    for i in range(0, len(archive), 24):
        lines.append(','.join(str(b) for b in archive[i:i + 24]) + ',')
    with open(sys.argv[1], 'w') as f:
        f.write('// Generated by tools/mkarchive/mkarchive.py; do not edit.\n')
        f.write('\n'.join(lines) + '\n')
    if len(sys.argv) > 2:
        with open(sys.argv[2], 'wb') as f:
            f.write(archive)


if __name__ == '__main__':
    main()
