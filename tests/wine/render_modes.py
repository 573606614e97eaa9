#!/usr/bin/env python3
"""Measures the picture of a DirectDraw render mode in raw 8-bit RGB screen dumps
(import -window root -depth 8 rgb:FILE) of a 1024-pixel-wide screen.
  render_modes.py noise A.rgb B.rgb
      the picture is where the moving noise changed between the dumps:
      -> "X Y W H EVEN ODD" (its rectangle, the mean brightness of its even and odd lines)
  render_modes.py frame A.rgb X Y W H
      a game's picture in that rectangle:
      -> "COLOURED ODDBLACK PAIRS COLUMNS" (some line holds non-grey colour; every odd
         line is black; every pair of lines 2k, 2k + 1 is identical; every pair of
         columns 2x, 2x + 1 is identical above the message lines)
  render_modes.py compare A.rgb X Y W H EXPECTED.raw
      that rectangle against a converted frame (W x H little-endian RGB565 pixels), the
      dump's channels rounded back to the 16-bit screen's 5/6/5 levels:
      -> "DIFFERING WORST FIRST_X FIRST_Y" (pixels that differ, the largest difference of
         one channel in screen levels, the first differing pixel or -1 -1)"""
import sys

WIDTH = 1024


def load(path):
    return open(path, "rb").read()


def row(data, y, x, w):
    base = (y * WIDTH + x) * 3
    return data[base:base + w * 3]


def noise(a, b):
    height = min(len(a), len(b)) // (WIDTH * 3)
    x0, y0, x1, y1 = WIDTH, height, -1, -1
    for y in range(height):
        ra, rb = row(a, y, 0, WIDTH), row(b, y, 0, WIDTH)
        if ra == rb:
            continue
        for x in range(WIDTH):
            i = 3 * x
            if ra[i:i + 3] != rb[i:i + 3]:
                x0, x1 = min(x0, x), max(x1, x)
                y0, y1 = min(y0, y), max(y1, y)
    if x1 < 0:
        return "0 0 0 0 0 0"
    w, h = x1 - x0 + 1, y1 - y0 + 1
    sums, counts = [0, 0], [0, 0]
    for y in range(y0, y1 + 1):
        line = row(a, y, x0, w)
        sums[(y - y0) & 1] += sum(line)
        counts[(y - y0) & 1] += len(line)
    return "%d %d %d %d %.1f %.1f" % (x0, y0, w, h, sums[0] / counts[0], sums[1] / counts[1])


def frame(a, x, y, w, h):
    lines = [row(a, y + k, x, w) for k in range(h)]
    coloured = any(max(l[i:i + 3]) - min(l[i:i + 3]) > 24 for l in lines for i in range(0, len(l), 3))
    odd_black = all(not any(lines[k]) for k in range(1, h, 2))
    pairs = all(lines[k] == lines[k + 1] for k in range(0, h - 1, 2))
    # Messages are drawn one to one from line 338 on, so only the lines above count.
    columns = all(l[6 * i:6 * i + 3] == l[6 * i + 3:6 * i + 6] for l in lines[:min(h, 338)] for i in range(w // 2))
    return "%d %d %d %d" % (coloured, odd_black, pairs, columns)


def compare(a, x, y, w, h, expected):
    if len(expected) != w * h * 2:
        return "%d 0 -1 -1" % (w * h)
    differing = worst = 0
    first = (-1, -1)
    for k in range(h):
        line = row(a, y + k, x, w)
        for i in range(w):
            p = expected[2 * (k * w + i)] | expected[2 * (k * w + i) + 1] << 8
            want = (p >> 11, (p >> 5) & 63, p & 31)
            r, g, b = line[3 * i:3 * i + 3]
            got = ((r * 31 + 127) // 255, (g * 63 + 127) // 255, (b * 31 + 127) // 255)
            if got != want:
                differing += 1
                worst = max(worst, *(abs(u - v) for u, v in zip(got, want)))
                if first[0] < 0:
                    first = (i, k)
    return "%d %d %d %d" % (differing, worst, first[0], first[1])


def main():
    if sys.argv[1] == "noise":
        print(noise(load(sys.argv[2]), load(sys.argv[3])))
    elif sys.argv[1] == "frame":
        print(frame(load(sys.argv[2]), *(int(v) for v in sys.argv[3:7])))
    elif sys.argv[1] == "compare":
        print(compare(load(sys.argv[2]), *(int(v) for v in sys.argv[3:7]), load(sys.argv[7])))


if __name__ == "__main__":
    main()
