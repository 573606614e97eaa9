#!/usr/bin/env python3
"""Answers the wine cases' questions about a region of raw 8-bit RGB screen dumps
(import -window root -depth 8 rgb:FILE) of a 1024-pixel-wide screen:
   stats FILE X Y W H         -> "colours N grey 0|1 black 0|1"
   differ FILE1 FILE2 X Y W H -> the number of pixels that differ
   colours FILE X Y W H       -> the region's colours, one "rrggbb" a line
   rows FILE X Y W H          -> "dim D rows R": of the region's R rows, D are darker than
                                 0.6 times the mean of the two beside them (scanlines)
   pixel FILE X Y             -> the pixel's colour, "rrggbb"
   bits FILE X Y STEP N       -> the number that N points from (X, Y), STEP pixels apart,
                                 spell most significant first: bright points are ones
   shown FILE X Y MARKS...    -> for each file of osd-text's marks ("X Y white|black", over
                                 the 320 x 240 picture at X, Y), "N of M": of its M pixels,
                                 N are as drawn; a file without marks fails"""
import sys

WIDTH = 1024


def pixels(path, x, y, w, h):
    data = open(path, "rb").read()
    height = len(data) // (WIDTH * 3)
    x, y = max(0, x), max(0, y)
    w, h = min(w, WIDTH - x), min(h, height - y)
    for row in range(y, y + h):
        base = (row * WIDTH + x) * 3
        line = data[base:base + w * 3]
        for i in range(0, len(line), 3):
            yield line[i], line[i + 1], line[i + 2]


def main():
    if sys.argv[1] == "stats":
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        colours = set(pixels(sys.argv[2], x, y, w, h))
        # Grey within the rounding of 5- and 6-bit channels.
        grey = bool(colours) and all(max(c) - min(c) <= 12 for c in colours)
        black = colours == {(0, 0, 0)}
        print("colours %d grey %d black %d" % (len(colours), int(grey), int(black)))
    elif sys.argv[1] == "colours":
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        for c in sorted(set(pixels(sys.argv[2], x, y, w, h))):
            print("%02x%02x%02x" % c)
    elif sys.argv[1] == "rows":
        x, y, w, h = (int(v) for v in sys.argv[3:7])
        px = list(pixels(sys.argv[2], x, y, w, h))
        w = min(w, WIDTH - max(0, x))
        means = [sum(sum(p) for p in px[i:i + w]) / (3.0 * w) for i in range(0, len(px), w)]
        dim = sum(1 for i in range(1, len(means) - 1) if means[i] < 0.6 * (means[i - 1] + means[i + 1]) / 2)
        print("dim %d rows %d" % (dim, len(means)))
    elif sys.argv[1] == "pixel":
        x, y = int(sys.argv[3]), int(sys.argv[4])
        for c in pixels(sys.argv[2], x, y, 1, 1):
            print("%02x%02x%02x" % c)
    elif sys.argv[1] == "bits":
        x, y, step, n = (int(v) for v in sys.argv[3:7])
        value = 0
        for i in range(n):
            bright = [sum(c) > 384 for c in pixels(sys.argv[2], x + i * step, y, 1, 1)]
            if not bright:
                sys.exit("point %d is off the screen" % i)
            value = value * 2 + int(bright[0])
        print(value)
    elif sys.argv[1] == "shown":
        x, y = int(sys.argv[3]), int(sys.argv[4])
        data = open(sys.argv[2], "rb").read()
        want = {"white": lambda c: min(c) >= 0xF0, "black": lambda c: max(c) <= 0x10}
        for marks in sys.argv[5:]:
            total = matched = 0
            for line in open(marks):
                mx, my, colour = line.split()
                at = ((y + int(my)) * WIDTH + x + int(mx)) * 3
                total += 1
                matched += colour in want and at + 3 <= len(data) and want[colour](data[at:at + 3])
            if not total:
                sys.exit("no marks in %s" % marks)
            print("%d of %d" % (matched, total))
    elif sys.argv[1] == "differ":
        x, y, w, h = (int(v) for v in sys.argv[4:8])
        a = pixels(sys.argv[2], x, y, w, h)
        b = pixels(sys.argv[3], x, y, w, h)
        print(sum(1 for p, q in zip(a, b) if p != q))


if __name__ == "__main__":
    main()
