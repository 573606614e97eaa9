#!/usr/bin/env python3
"""Draws the program's icon (resource 109) and about-box picture (resource 111).

Usage: make_art.py OUTPUT_FOLDER  ->  dravik.ico, dravik_logo.bmp
"""
import math
import os
import struct
import sys

# 5 x 7 capitals for the picture's lettering, one string per row, '#' lit.
GLYPHS = {
    'D': ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'V': ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    'I': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    'K': ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
}


def icon_pixel(x, y, size):
    """BGRA of the icon: a blue disc with a light ring and a white 'D'."""
    c = (size - 1) / 2.0
    r = math.hypot(x - c, y - c) / (size / 2.0)
    if r > 1.0:
        return (0, 0, 0, 0)
    # The letter on a grid of 8 x 8 cells.
    gx, gy = int(x * 8 / size), int(y * 8 / size)
    letter = gy in (1, 6) and 2 <= gx <= 4 or gx == 2 and 1 <= gy <= 6 or gx == 5 and 2 <= gy <= 5
    if letter:
        return (255, 255, 255, 255)
    if r > 0.86:
        return (230, 200, 120, 255)
    shade = int(90 + 120 * (1.0 - r))
    return (shade, int(shade * 0.45), 20, 255)


def icon_image(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        rows.append(b''.join(struct.pack('4B', *icon_pixel(x, y, size)) for x in range(size)))
    xor = b''.join(rows)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(size):
            if icon_pixel(x, y, size)[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + bytes(mask)


def write_icon(path):
    sizes = [32, 16]
    images = [icon_image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


def write_logo(path, width=192, height=64):
    text = "DRAVIK"
    scale = 4
    text_w = len(text) * 6 * scale - scale
    x0, y0 = (width - text_w) // 2, (height - 7 * scale) // 2
    lit = set()
    for i, ch in enumerate(text):
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, cell in enumerate(row):
                if cell == '#':
                    for dy in range(scale):
                        for dx in range(scale):
                            lit.add((x0 + (i * 6 + gx) * scale + dx, y0 + gy * scale + dy))
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            if (x, y) in lit:
                row += bytes((255, 255, 255))
            elif (x + 2, y - 2) in lit:  # a shadow down and to the left
                row += bytes((60, 30, 10))
            else:
                t = y / (height - 1)
                row += bytes((int(120 + 100 * (1 - t)), int(50 + 40 * (1 - t)), 20))
        row += bytes(stride - len(row))
        data += row
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    file_header = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(data), 0, 0, 14 + len(info))
    with open(path, 'wb') as f:
        f.write(file_header + info + data)


if __name__ == '__main__':
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_icon(os.path.join(folder, 'dravik.ico'))
    write_logo(os.path.join(folder, 'dravik_logo.bmp'))
