#!/usr/bin/env python3
"""Draws the on-screen display fonts and writes them as src/video/osd_font.cpp.

Each glyph is written as its rows separated by blanks, 'X' a set pixel. In the 8x8 font a
row of up to six pixels starts at column 1 and a row of seven at column 0; rows 0-6 hold
capitals, row 7 descenders. Narrow glyphs are three pixels wide and five rows tall, drawn
on rows 2-6 in the high bits. Run:  python3 tools/mkfont/mkfont.py > src/video/osd_font.cpp
"""
import sys

LATIN = {
    ' ': ". . . . . . . .",
    '!': "..X.. ..X.. ..X.. ..X.. ..X.. ..... ..X.. .....",
    '"': ".X.X. .X.X. ..... ..... ..... ..... ..... .....",
    '#': ".X.X. .X.X. XXXXX .X.X. XXXXX .X.X. .X.X. .....",
    '$': "..X.. .XXXX X.X.. .XXX. ..X.X XXXX. ..X.. .....",
    '%': "XX... XX..X ...X. ..X.. .X... X..XX ...XX .....",
    '&': ".XX.. X..X. X.X.. .X... X.X.X X..X. .XX.X .....",
    "'": "..X.. ..X.. .X... ..... ..... ..... ..... .....",
    '(': "...X. ..X.. .X... .X... .X... ..X.. ...X. .....",
    ')': ".X... ..X.. ...X. ...X. ...X. ..X.. .X... .....",
    '*': "..... ..X.. X.X.X .XXX. X.X.X ..X.. ..... .....",
    '+': "..... ..X.. ..X.. XXXXX ..X.. ..X.. ..... .....",
    ',': "..... ..... ..... ..... ..... .XX.. ..X.. .X...",
    '-': "..... ..... ..... XXXXX ..... ..... ..... .....",
    '.': "..... ..... ..... ..... ..... .XX.. .XX.. .....",
    '/': "....X ...X. ...X. ..X.. .X... .X... X.... .....",
    '0': ".XXX. X...X X..XX X.X.X XX..X X...X .XXX. .....",
    '1': "..X.. .XX.. ..X.. ..X.. ..X.. ..X.. .XXX. .....",
    '2': ".XXX. X...X ....X ...X. ..X.. .X... XXXXX .....",
    '3': "XXXXX ...X. ..X.. ...X. ....X X...X .XXX. .....",
    '4': "...X. ..XX. .X.X. X..X. XXXXX ...X. ...X. .....",
    '5': "XXXXX X.... XXXX. ....X ....X X...X .XXX. .....",
    '6': "..XX. .X... X.... XXXX. X...X X...X .XXX. .....",
    '7': "XXXXX ....X ...X. ..X.. .X... .X... .X... .....",
    '8': ".XXX. X...X X...X .XXX. X...X X...X .XXX. .....",
    '9': ".XXX. X...X X...X .XXXX ....X ...X. .XX.. .....",
    ':': "..... .XX.. .XX.. ..... .XX.. .XX.. ..... .....",
    ';': "..... .XX.. .XX.. ..... .XX.. ..X.. .X... .....",
    '<': "...X. ..X.. .X... X.... .X... ..X.. ...X. .....",
    '=': "..... ..... XXXXX ..... XXXXX ..... ..... .....",
    '>': ".X... ..X.. ...X. ....X ...X. ..X.. .X... .....",
    '?': ".XXX. X...X ....X ...X. ..X.. ..... ..X.. .....",
    '@': ".XXX. X...X ....X .XX.X X.X.X X.X.X .XXX. .....",
    'A': ".XXX. X...X X...X XXXXX X...X X...X X...X .....",
    'B': "XXXX. X...X X...X XXXX. X...X X...X XXXX. .....",
    'C': ".XXX. X...X X.... X.... X.... X...X .XXX. .....",
    'D': "XXX.. X..X. X...X X...X X...X X..X. XXX.. .....",
    'E': "XXXXX X.... X.... XXXX. X.... X.... XXXXX .....",
    'F': "XXXXX X.... X.... XXXX. X.... X.... X.... .....",
    'G': ".XXX. X...X X.... X.XXX X...X X...X .XXXX .....",
    'H': "X...X X...X X...X XXXXX X...X X...X X...X .....",
    'I': ".XXX. ..X.. ..X.. ..X.. ..X.. ..X.. .XXX. .....",
    'J': "..XXX ...X. ...X. ...X. ...X. X..X. .XX.. .....",
    'K': "X...X X..X. X.X.. XX... X.X.. X..X. X...X .....",
    'L': "X.... X.... X.... X.... X.... X.... XXXXX .....",
    'M': "X...X XX.XX X.X.X X.X.X X...X X...X X...X .....",
    'N': "X...X X...X XX..X X.X.X X..XX X...X X...X .....",
    'O': ".XXX. X...X X...X X...X X...X X...X .XXX. .....",
    'P': "XXXX. X...X X...X XXXX. X.... X.... X.... .....",
    'Q': ".XXX. X...X X...X X...X X.X.X X..X. .XX.X .....",
    'R': "XXXX. X...X X...X XXXX. X.X.. X..X. X...X .....",
    'S': ".XXXX X.... X.... .XXX. ....X ....X XXXX. .....",
    'T': "XXXXX ..X.. ..X.. ..X.. ..X.. ..X.. ..X.. .....",
    'U': "X...X X...X X...X X...X X...X X...X .XXX. .....",
    'V': "X...X X...X X...X X...X X...X .X.X. ..X.. .....",
    'W': "X...X X...X X...X X.X.X X.X.X X.X.X .X.X. .....",
    'X': "X...X X...X .X.X. ..X.. .X.X. X...X X...X .....",
    'Y': "X...X X...X .X.X. ..X.. ..X.. ..X.. ..X.. .....",
    'Z': "XXXXX ....X ...X. ..X.. .X... X.... XXXXX .....",
    '[': ".XXX. .X... .X... .X... .X... .X... .XXX. .....",
    '\\': "X.... .X... .X... ..X.. ...X. ...X. ....X .....",
    ']': ".XXX. ...X. ...X. ...X. ...X. ...X. .XXX. .....",
    # The '^' cell is the Cyrillic small letter ve: the system's texts write '^' for it.
    '^': "..... ..... XXXX. X...X XXXX. X...X XXXX. .....",
    '_': "..... ..... ..... ..... ..... ..... ..... XXXXX",
    '`': ".X... ..X.. ...X. ..... ..... ..... ..... .....",
    'a': "..... ..... .XXX. ....X .XXXX X...X .XXXX .....",
    'b': "X.... X.... XXXX. X...X X...X X...X XXXX. .....",
    'c': "..... ..... .XXX. X.... X.... X...X .XXX. .....",
    'd': "....X ....X .XXXX X...X X...X X...X .XXXX .....",
    'e': "..... ..... .XXX. X...X XXXXX X.... .XXX. .....",
    'f': "..XX. .X..X .X... XXX.. .X... .X... .X... .....",
    'g': "..... ..... .XXXX X...X X...X .XXXX ....X .XXX.",
    'h': "X.... X.... XXXX. X...X X...X X...X X...X .....",
    'i': "..X.. ..... .XX.. ..X.. ..X.. ..X.. .XXX. .....",
    'j': "...X. ..... ..XX. ...X. ...X. ...X. X..X. .XX..",
    'k': "X.... X.... X..X. X.X.. XX... X.X.. X..X. .....",
    'l': ".XX.. ..X.. ..X.. ..X.. ..X.. ..X.. .XXX. .....",
    'm': "..... ..... XX.X. X.X.X X.X.X X.X.X X.X.X .....",
    'n': "..... ..... XXXX. X...X X...X X...X X...X .....",
    'o': "..... ..... .XXX. X...X X...X X...X .XXX. .....",
    'p': "..... ..... XXXX. X...X X...X XXXX. X.... X....",
    'q': "..... ..... .XXXX X...X X...X .XXXX ....X ....X",
    'r': "..... ..... X.XX. XX..X X.... X.... X.... .....",
    's': "..... ..... .XXXX X.... .XXX. ....X XXXX. .....",
    't': ".X... .X... XXX.. .X... .X... .X..X ..XX. .....",
    'u': "..... ..... X...X X...X X...X X..XX .XX.X .....",
    'v': "..... ..... X...X X...X X...X .X.X. ..X.. .....",
    'w': "..... ..... X...X X...X X.X.X X.X.X .X.X. .....",
    'x': "..... ..... X...X .X.X. ..X.. .X.X. X...X .....",
    'y': "..... ..... X...X X...X X...X .XXXX ....X .XXX.",
    'z': "..... ..... XXXXX ...X. ..X.. .X... XXXXX .....",
    '{': "...X. ..X.. ..X.. .X... ..X.. ..X.. ...X. .....",
    '|': "..X.. ..X.. ..X.. ..X.. ..X.. ..X.. ..X.. .....",
    '}': ".X... ..X.. ..X.. ...X. ..X.. ..X.. .X... .....",
    '~': "..... ..... .X... X.X.X ...X. ..... ..... .....",
}

SPECIAL = {
    0x7F: ".XXXXX. X.....X X.XXX.X X.X...X X.XXX.X X.....X .XXXXX. .......",  # circled C
    0x80: "..X.. ..X.. ..X.. ..X.. X.X.X .XXX. ..X.. .....",  # downward arrow
}

# Windows-1251 0xC0-0xFF. A letter given as a Latin character borrows that glyph.
CYRILLIC = [
    # А-Я
    'A',
    "XXXXX X.... X.... XXXX. X...X X...X XXXX. .....",  # Б
    'B',
    "XXXXX X.... X.... X.... X.... X.... X.... .....",  # Г
    ".XXX. .X.X. .X.X. .X.X. .X.X. XXXXX X...X .....",  # Д
    'E',
    "X.X.X X.X.X X.X.X .XXX. X.X.X X.X.X X.X.X .....",  # Ж
    ".XXX. X...X ....X ..XX. ....X X...X .XXX. .....",  # З
    "X...X X...X X..XX X.X.X XX..X X...X X...X .....",  # И
    ".X.X. ..X.. X...X X..XX X.X.X XX..X X...X .....",  # Й
    'K',
    "..XXX .X..X .X..X .X..X .X..X .X..X X...X .....",  # Л
    'M', 'H', 'O',
    "XXXXX X...X X...X X...X X...X X...X X...X .....",  # П
    'P', 'C', 'T',
    "X...X X...X X...X .XXXX ....X X...X .XXX. .....",  # У
    "..X.. .XXX. X.X.X X.X.X X.X.X .XXX. ..X.. .....",  # Ф
    'X',
    "X..X. X..X. X..X. X..X. X..X. XXXXX ....X .....",  # Ц
    "X...X X...X X...X .XXXX ....X ....X ....X .....",  # Ч
    "X.X.X X.X.X X.X.X X.X.X X.X.X X.X.X XXXXX .....",  # Ш
    "X.X.X. X.X.X. X.X.X. X.X.X. X.X.X. XXXXXX .....X ......",  # Щ
    "XX... .X... .X... .XXX. .X..X .X..X .XXX. .....",  # Ъ
    "X...X X...X X...X XXX.X X.X.X X.X.X XXX.X .....",  # Ы
    "X.... X.... X.... XXXX. X...X X...X XXXX. .....",  # Ь
    ".XXX. X...X ....X ..XXX ....X X...X .XXX. .....",  # Э
    "X..X. X.X.X X.X.X XXX.X X.X.X X.X.X X..X. .....",  # Ю
    ".XXXX X...X X...X .XXXX ..X.X .X..X X...X .....",  # Я
    # а-я
    'a',
    "...XX .XX.. X.... XXXX. X...X X...X .XXX. .....",  # б
    '^',
    "..... ..... XXXXX X.... X.... X.... X.... .....",  # г
    "..... ..... .XXX. .X.X. .X.X. XXXXX X...X .....",  # д
    'e',
    "..... ..... X.X.X X.X.X .XXX. X.X.X X.X.X .....",  # ж
    "..... ..... .XXX. X...X ..XX. X...X .XXX. .....",  # з
    "..... ..... X...X X..XX X.X.X XX..X X...X .....",  # и
    ".X.X. ..X.. X...X X..XX X.X.X XX..X X...X .....",  # й
    "..... ..... X..X. X.X.. XX... X.X.. X..X. .....",  # к
    "..... ..... ..XXX .X..X .X..X .X..X X...X .....",  # л
    "..... ..... X...X XX.XX X.X.X X...X X...X .....",  # м
    "..... ..... X...X X...X XXXXX X...X X...X .....",  # н
    'o',
    "..... ..... XXXXX X...X X...X X...X X...X .....",  # п
    'p', 'c',
    "..... ..... XXXXX ..X.. ..X.. ..X.. ..X.. .....",  # т
    'y',
    "..... ..X.. .XXX. X.X.X X.X.X .XXX. ..X.. ..X..",  # ф
    'x',
    "..... ..... X..X. X..X. X..X. X..X. XXXXX ....X",  # ц
    "..... ..... X...X X...X .XXXX ....X ....X .....",  # ч
    "..... ..... X.X.X X.X.X X.X.X X.X.X XXXXX .....",  # ш
    "...... ...... X.X.X. X.X.X. X.X.X. X.X.X. XXXXXX .....X",  # щ
    "..... ..... XX... .XXX. .X..X .X..X .XXX. .....",  # ъ
    "..... ..... X...X XXX.X X.X.X X.X.X XXX.X .....",  # ы
    "..... ..... X.... XXXX. X...X X...X XXXX. .....",  # ь
    "..... ..... .XXX. X...X ..XXX X...X .XXX. .....",  # э
    "..... ..... X..X. X.X.X XXX.X X.X.X X..X. .....",  # ю
    "..... ..... .XXXX X...X .XXXX .X..X X...X .....",  # я
]

NARROW = {
    ' ': "... ... ... ... ...",
    '!': ".X. .X. .X. ... .X.",
    '"': "X.X X.X ... ... ...",
    '#': "X.X XXX X.X XXX X.X",
    '$': ".XX XX. .X. .XX XX.",
    '%': "X.X ..X .X. X.. X.X",
    '&': ".X. X.X .X. X.X .XX",
    "'": ".X. .X. ... ... ...",
    '(': "..X .X. .X. .X. ..X",
    ')': "X.. .X. .X. .X. X..",
    '*': "... X.X .X. X.X ...",
    '+': "... .X. XXX .X. ...",
    ',': "... ... ... .X. X..",
    '-': "... ... XXX ... ...",
    '.': "... ... ... ... .X.",
    '/': "..X ..X .X. X.. X..",
    '0': "XXX X.X X.X X.X XXX",
    '1': ".X. XX. .X. .X. XXX",
    '2': "XX. ..X .X. X.. XXX",
    '3': "XX. ..X .X. ..X XX.",
    '4': "X.X X.X XXX ..X ..X",
    '5': "XXX X.. XX. ..X XX.",
    '6': ".XX X.. XXX X.X XXX",
    '7': "XXX ..X .X. .X. .X.",
    '8': "XXX X.X XXX X.X XXX",
    '9': "XXX X.X XXX ..X XX.",
    ':': "... .X. ... .X. ...",
    ';': "... .X. ... .X. X..",
    '<': "..X .X. X.. .X. ..X",
    '=': "... XXX ... XXX ...",
    '>': "X.. .X. ..X .X. X..",
    '?': "XX. ..X .X. ... .X.",
    '@': ".X. X.X XXX X.. .XX",
    'A': ".X. X.X XXX X.X X.X",
    'B': "XX. X.X XX. X.X XX.",
    'C': ".XX X.. X.. X.. .XX",
    'D': "XX. X.X X.X X.X XX.",
    'E': "XXX X.. XX. X.. XXX",
    'F': "XXX X.. XX. X.. X..",
    'G': ".XX X.. X.X X.X .XX",
    'H': "X.X X.X XXX X.X X.X",
    'I': "XXX .X. .X. .X. XXX",
    'J': "..X ..X ..X X.X .X.",
    'K': "X.X X.X XX. X.X X.X",
    'L': "X.. X.. X.. X.. XXX",
    'M': "X.X XXX XXX X.X X.X",
    'N': "XX. X.X X.X X.X X.X",
    'O': ".X. X.X X.X X.X .X.",
    'P': "XX. X.X XX. X.. X..",
    'Q': ".X. X.X X.X XX. .XX",
    'R': "XX. X.X XX. X.X X.X",
    'S': ".XX X.. .X. ..X XX.",
    'T': "XXX .X. .X. .X. .X.",
    'U': "X.X X.X X.X X.X XXX",
    'V': "X.X X.X X.X X.X .X.",
    'W': "X.X X.X XXX XXX X.X",
    'X': "X.X X.X .X. X.X X.X",
    'Y': "X.X X.X .X. .X. .X.",
    'Z': "XXX ..X .X. X.. XXX",
    '[': "XX. X.. X.. X.. XX.",
    '\\': "X.. X.. .X. ..X ..X",
    ']': ".XX ..X ..X ..X .XX",
    '^': "... XX. XX. X.X XX.",  # Cyrillic small ve
}

# Narrow capitals of Windows-1251 0xC0-0xDF, which the narrow font proper lacks; small
# letters are shown as these capitals.
NARROW_CYRILLIC = [
    'A', "XXX X.. XX. X.X XX.", 'B', "XXX X.. X.. X.. X..", ".XX X.X X.X XXX X.X", 'E',
    "X.X XXX .X. XXX X.X", "XX. ..X .X. ..X XX.", "X.X X.X XXX XX. X.X", "X.X .X. X.X XXX X.X",
    'K', ".XX X.X X.X X.X X.X", 'M', 'H', 'O', "XXX X.X X.X X.X X.X", 'P', 'C', 'T',
    "X.X X.X .XX ..X XX.", ".X. XXX XXX .X. .X.", 'X', "X.X X.X X.X XXX ..X",
    "X.X X.X .XX ..X ..X", "X.X X.X XXX XXX XXX", "X.X X.X XXX XXX ..X", "XX. .X. .XX .X. .XX",
    "X.X X.X XXX X.X XXX", "X.. X.. XX. X.X XX.", "XX. ..X .XX ..X XX.", "X.X XXX XXX XXX X.X",
    ".XX X.X .XX X.X X.X",
]


def glyph8(art):
    rows = art.split()
    assert len(rows) == 8, art
    out = []
    for r in rows:
        assert len(r) <= 7, art
        col = 0 if len(r) == 7 else 1
        v = 0
        for i, ch in enumerate(r):
            if ch == 'X':
                v |= 0x80 >> (col + i)
        out.append(v)
    return out


def glyph_narrow(art):
    rows = art.split()
    assert len(rows) == 5 and all(len(r) == 3 for r in rows), art
    out = [0, 0]
    for r in rows:
        v = 0
        for i, ch in enumerate(r):
            if ch == 'X':
                v |= 0x80 >> i
        out.append(v)
    out.append(0)
    return out


def resolve(entry, table):
    return table[entry] if len(entry) == 1 else entry


def main():
    font = []
    for code in range(0x20, 0x100):
        if code < 0x7F:
            font.append(glyph8(LATIN[chr(code)]))
        elif code in SPECIAL:
            font.append(glyph8(SPECIAL[code]))
        elif code < 0xC0:
            font.append([0] * 8)
        else:
            font.append(glyph8(resolve(CYRILLIC[code - 0xC0], LATIN)))
    narrow = [glyph_narrow(NARROW[chr(c)]) for c in range(0x20, 0x5F)]
    narrow_cyr = [glyph_narrow(resolve(e, NARROW)) for e in NARROW_CYRILLIC]
    assert len(font) == 224 and len(narrow) == 63 and len(narrow_cyr) == 32

    def table(name, glyphs, first):
        lines = ["const u8 %s[%d][8] = {" % (name, len(glyphs))]
        for i, g in enumerate(glyphs):
            lines.append("    {%s},  // 0x%02X" % (", ".join("0x%02X" % b for b in g), first + i))
        lines.append("};")
        return "\n".join(lines)

    w = sys.stdout.write
    w("// Generated by tools/mkfont/mkfont.py from the glyph drawings there; edit those, not this.\n")
    w('#include "video/osd_internal.h"\n\n')
    w(table("OsdFont", font, 0x20) + "\n\n")
    w(table("OsdNarrowFont", narrow, 0x20) + "\n\n")
    w(table("OsdNarrowCyrillic", narrow_cyr, 0xC0) + "\n")


main()
