#!/usr/bin/env python3
"""Whether a full-screen picture smaller than the screen's mode sits where it should, in two
raw 8-bit RGB screen dumps (import -window root -depth 8 rgb:FILE) taken apart in time.
   centred.py SHOT_A SHOT_B SCREEN_W SCREEN_H X Y W H
Succeeds when every pixel outside the W x H rectangle at X, Y is black in the first dump and
the rectangle differs between the two (the picture moves); else prints why and fails."""
import sys


def main():
    a, b = (open(p, "rb").read() for p in sys.argv[1:3])
    sw, sh, x, y, w, h = map(int, sys.argv[3:9])
    if len(a) != sw * sh * 3 or len(b) != len(a):
        print("shots of %d and %d bytes" % (len(a), len(b)))
        return 1
    for row in range(sh):
        line = a[row * sw * 3:(row + 1) * sw * 3]
        outside = line if not y <= row < y + h else line[:x * 3] + line[(x + w) * 3:]
        if outside.strip(b"\0"):
            print("lit outside the picture on line %d" % row)
            return 1
    cut = lambda d, r: d[((y + r) * sw + x) * 3:((y + r) * sw + x + w) * 3]
    if all(cut(a, r) == cut(b, r) for r in range(h)):
        print("the picture stands still")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
