#!/usr/bin/env python3
"""Measures the picture of a DirectDraw render mode in two raw 8-bit RGB screen dumps
(import -window root -depth 8 rgb:FILE) of a 1024-pixel-wide screen. The picture is where
the moving noise changed between the dumps; prints its size and the mean brightness of its
even and odd lines:  render_modes.py A.rgb B.rgb  ->  "W H EVEN ODD" """
import sys

WIDTH = 1024


def main():
    a = open(sys.argv[1], "rb").read()
    b = open(sys.argv[2], "rb").read()
    height = min(len(a), len(b)) // (WIDTH * 3)
    x0, y0, x1, y1 = WIDTH, height, -1, -1
    for y in range(height):
        base = y * WIDTH * 3
        ra, rb = a[base:base + WIDTH * 3], b[base:base + WIDTH * 3]
        if ra == rb:
            continue
        for x in range(WIDTH):
            i = 3 * x
            if ra[i:i + 3] != rb[i:i + 3]:
                x0, x1 = min(x0, x), max(x1, x)
                y0, y1 = min(y0, y), max(y1, y)
    if x1 < 0:
        print("0 0 0 0")
        return
    sums, counts = [0, 0], [0, 0]
    for y in range(y0, y1 + 1):
        base = (y * WIDTH + x0) * 3
        line = a[base:base + (x1 - x0 + 1) * 3]
        sums[(y - y0) & 1] += sum(line)
        counts[(y - y0) & 1] += len(line)
    print("%d %d %.1f %.1f" % (x1 - x0 + 1, y1 - y0 + 1, sums[0] / max(1, counts[0]), sums[1] / max(1, counts[1])))


if __name__ == "__main__":
    main()
