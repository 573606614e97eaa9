#!/usr/bin/env python3
"""Writes small Mega-CD discs for record.sh into a folder: a bare ISO image (Game.iso) with
its companion audio track (Game 02.wav), the same data track as raw 2352-byte sectors
(Game.bin), and a CUE sheet over the raw track and the WAV track (game.cue).
Usage: make_discs.py FOLDER"""
import math
import os
import struct
import sys

DATA_SECTORS = 48  # the system area, the volume descriptor at 16, then numbered sectors


def iso():
    sectors = []
    for lba in range(DATA_SECTORS):
        s = bytearray(2048)
        if lba == 0:
            s[0:16] = b'SEGADISCSYSTEM  '
            s[0x100:0x110] = b'SEGA MEGA DRIVE '
            s[0x150:0x160] = b'DRAVIK TEST DISC'
            s[0x20B] = 0x7A
        elif lba == 16:
            s[0:7] = b'\x01CD001\x01'
        else:
            for i in range(0, 2048, 4):
                s[i:i + 4] = struct.pack('<HH', lba, i)
        sectors.append(bytes(s))
    return sectors


def bcd(v):
    return (v // 10) << 4 | v % 10


def raw(sectors):
    out = bytearray()
    for lba, user in enumerate(sectors):
        t = lba + 150
        out += b'\x00' + b'\xff' * 10 + b'\x00' + bytes([bcd(t // 4500), bcd(t // 75 % 60), bcd(t % 75), 1])
        out += user + bytes(288)
    return bytes(out)


def wav(seconds):
    frames = 44100 * seconds
    samples = bytearray()
    for n in range(frames):
        v = int(8000 * math.sin(2 * math.pi * 440 * n / 44100))
        samples += struct.pack('<hh', v, -v)
    head = b'RIFF' + struct.pack('<I', 36 + len(samples)) + b'WAVEfmt ' + struct.pack(
        '<IHHIIHH', 16, 1, 2, 44100, 44100 * 4, 4, 16) + b'data' + struct.pack('<I', len(samples))
    return head + bytes(samples)


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit(__doc__)
    folder = sys.argv[1]
    sectors = iso()
    files = {
        'Game.iso': b''.join(sectors),
        'Game.bin': raw(sectors),
        'Game 02.wav': wav(3),
        'game.cue': (b'FILE "Game.bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n'
                     b'FILE "Game 02.wav" WAVE\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:00:10\n'),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


main()
