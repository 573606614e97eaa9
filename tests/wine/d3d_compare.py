#!/usr/bin/env python3
"""Compares a region of two raw 8-bit RGB screen dumps of a 1024-pixel-wide screen, allowing
a per-channel difference of TOLERANCE (one step of a 5-bit channel is 8 to 9):
   d3d_compare.py FILE1 FILE2 X Y W H TOLERANCE -> "beyond N worst M"
   d3d_compare.py --shift FILE1 FILE2 X Y W H TOLERANCE
       -> "shift DX,DY beyond N": the offset of FILE2's picture, within 48 pixels across or
          down, that leaves the fewest pixels beyond (every fourth pixel counted), to tell a
          moved picture from a different one when the two disagree"""
import sys

WIDTH = 1024


def beyond_count(a, b, x, y, w, h, tolerance, dx=0, dy=0, step=1):
    beyond = worst = 0
    height = len(b) // (WIDTH * 3)
    for row in range(y, y + h, step):
        if not 0 <= row + dy < height:
            continue
        for col in range(x, x + w, step):
            if not 0 <= col + dx < WIDTH:
                continue
            i = (row * WIDTH + col) * 3
            j = ((row + dy) * WIDTH + col + dx) * 3
            d = max(abs(a[i + k] - b[j + k]) for k in range(3))
            worst = max(worst, d)
            beyond += d > tolerance
    return beyond, worst


def main():
    args = sys.argv[1:]
    shift = args[0] == "--shift"
    if shift:
        args = args[1:]
    a = open(args[0], "rb").read()
    b = open(args[1], "rb").read()
    x, y, w, h, tolerance = (int(v) for v in args[2:7])
    if not shift:
        print("beyond %d worst %d" % beyond_count(a, b, x, y, w, h, tolerance))
        return
    best = None
    for dx, dy in [(d, 0) for d in range(-48, 49)] + [(0, d) for d in range(-48, 49) if d]:
        n = beyond_count(a, b, x, y, w, h, tolerance, dx, dy, 4)[0]
        if best is None or n < best[0]:
            best = (n, dx, dy)
    print("shift %d,%d beyond %d" % (best[1], best[2], best[0]))


if __name__ == "__main__":
    main()
