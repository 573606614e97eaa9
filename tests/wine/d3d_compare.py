#!/usr/bin/env python3
"""Compares a region of two raw 8-bit RGB screen dumps of a 1024-pixel-wide screen, allowing
a per-channel difference of TOLERANCE (one step of a 5-bit channel is 8 to 9):
   d3d_compare.py FILE1 FILE2 X Y W H TOLERANCE -> "beyond N worst M" """
import sys

WIDTH = 1024


def main():
    a = open(sys.argv[1], "rb").read()
    b = open(sys.argv[2], "rb").read()
    x, y, w, h, tolerance = (int(v) for v in sys.argv[3:8])
    beyond = worst = 0
    for row in range(y, y + h):
        base = (row * WIDTH + x) * 3
        for i in range(base, base + w * 3, 3):
            d = max(abs(a[i + k] - b[i + k]) for k in range(3))
            worst = max(worst, d)
            beyond += d > tolerance
    print("beyond %d worst %d" % (beyond, worst))


if __name__ == "__main__":
    main()
