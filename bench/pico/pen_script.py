#!/usr/bin/env python3
"""mdrun's input script for a busy Pico run: the pen drawn round the picture, pressed half of
the time, and a page turned every second, so that every input the Pico cartridge reads
changes as the run goes on. Usage: pen_script.py FRAMES > FILE"""
import math
import sys


def main():
    if len(sys.argv) != 2 or not sys.argv[1].isdigit():
        sys.exit(__doc__.splitlines()[-1].strip())
    for frame in range(0, int(sys.argv[1]), 2):
        x = int(160 + 120 * math.cos(frame / 40.0))
        y = int(120 + 90 * math.sin(frame / 29.0))
        line = "%d pen:%d,%d%s" % (frame, x, y, ",down" if (frame // 16) % 2 else "")
        if frame % 60 == 0:
            line += " page:%d" % ((frame // 60) % 7)
        print(line)


if __name__ == "__main__":
    main()
