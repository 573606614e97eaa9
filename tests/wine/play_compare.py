#!/usr/bin/env python3
"""Compares the program's picture in raw 8-bit RGB screen dumps (import -window root
-depth 8 rgb:FILE) of a 1024-pixel-wide screen with the headless runner's pictures.
   match SHOT X Y MDRUN ROM FIRST COUNT FOLDER [SCRIPT]
       the 320 x 240 picture at X, Y against `mdrun ROM --frames N --png` for N in
       FIRST .. FIRST + COUNT - 1 (with the pad script when given); the runner's pictures
       are kept in FOLDER for the next shot of the same run:
       -> "frame N rows R pixels P next Q" (the best N, its identical lines out of 240,
          its share of identical pixels in thousandths, the best share of any other N)
   colour SHOT X Y
       -> "rrggbb SHARE" (the commonest colour of the 320 x 240 picture, its share in
          thousandths)
Colours are compared by the runner's channel levels: the screen's 16-bit pixels round
the same colours a little differently.
PICTURE_AREA="DX DY W H" in the environment narrows both commands to that part of the
320 x 240 picture (the Master System's 256 columns, the Game Gear's 160 x 144 window); the
runner's pictures must then be W x H."""
import concurrent.futures
import os
import struct
import subprocess
import sys
import zlib

WIDTH = 1024
DX, DY, W, H = [int(v) for v in os.environ.get("PICTURE_AREA", "0 0 320 240").split()]


def shot_rows(path, x, y):
    x, y = x + DX, y + DY
    data = open(path, "rb").read()
    return [data[((y + r) * WIDTH + x) * 3:((y + r) * WIDTH + x + W) * 3] for r in range(H)]


def png_rows(path):
    data = open(path, "rb").read()
    pos, idat, width, height = 8, b"", 0, 0
    while pos + 8 <= len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + size
    raw = zlib.decompress(idat)
    stride = width * 3 + 1
    if (width, height) != (W, H) or len(raw) < stride * height:
        raise SystemExit("runner picture %dx%d, wanted %dx%d" % (width, height, W, H))
    # The runner writes every line unfiltered.
    return [raw[r * stride + 1:(r + 1) * stride] for r in range(height)]


def level_table(pictures):
    levels = sorted({v for rows in pictures for row in rows for v in row})
    table = bytearray(256)
    for v in range(256):
        table[v] = min(range(len(levels)), key=lambda i: abs(levels[i] - v))
    return bytes(table)


def run_mdrun(mdrun, rom, frames, script, folder):
    out = os.path.join(folder, "%d.png" % frames)
    if os.path.exists(out):
        return png_rows(out)
    args = [mdrun, rom, "--frames", str(frames)]
    if script:
        args += ["--input", script]
    args.append("--png")
    subprocess.run(args + [out + ".part"], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    os.replace(out + ".part", out)
    return png_rows(out)


def same_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] == b[i:i + 3])


def match(args):
    shot, x, y, mdrun, rom, first, count = args[0], int(args[1]), int(args[2]), args[3], args[4], \
        int(args[5]), int(args[6])
    folder = args[7]
    script = args[8] if len(args) > 8 else ""
    os.makedirs(folder, exist_ok=True)
    frames = list(range(first, first + count))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        pictures = list(pool.map(lambda n: run_mdrun(mdrun, rom, n, script, folder), frames))
    table = level_table(pictures)
    screen = [row.translate(table) for row in shot_rows(shot, x, y)]
    scores = []
    for n, rows in zip(frames, pictures):
        rows = [row.translate(table) for row in rows]
        scores.append((sum(1 for a, b in zip(screen, rows) if a == b), n, rows))
    scores.sort(key=lambda s: s[0], reverse=True)
    # Identical lines pick the candidates; the pixels of the best few decide.
    shares = []
    for lines, n, rows in scores[:4]:
        pixels = sum(same_pixels(a, b) for a, b in zip(screen, rows))
        shares.append((pixels * 1000 // (W * H), lines, n))
    shares.sort(reverse=True)
    best, other = shares[0], shares[1] if len(shares) > 1 else (0, 0, 0)
    print("frame %d rows %d pixels %d next %d" % (best[2], best[1], best[0], other[0]))


def colour(args):
    rows = shot_rows(args[0], int(args[1]), int(args[2]))
    counts = {}
    for row in rows:
        for i in range(0, len(row), 3):
            counts[row[i:i + 3]] = counts.get(row[i:i + 3], 0) + 1
    c, n = max(counts.items(), key=lambda kv: kv[1])
    print("%02x%02x%02x %d" % (c[0], c[1], c[2], n * 1000 // (W * H)))


def main():
    {"match": match, "colour": colour}[sys.argv[1]](sys.argv[2:])


if __name__ == "__main__":
    main()
