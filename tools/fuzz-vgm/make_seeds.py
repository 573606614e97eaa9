#!/usr/bin/env python3
"""Small VGM files for the VGM reader's fuzz target, written from the file format: a
Mega Drive stream (YM2612 with a DAC data block, PSG), a Master System stream with the
YM2413, a Game Gear stream with its stereo register, and an old version-1.01 header."""
import struct
import sys


def header(version, psg, ym2413, ym2612, rate, data):
    h = bytearray(0x40)
    h[0:4] = b'Vgm '
    struct.pack_into('<I', h, 0x04, 0x40 + len(data) - 4)
    struct.pack_into('<I', h, 0x08, version)
    struct.pack_into('<I', h, 0x0C, psg)
    struct.pack_into('<I', h, 0x10, ym2413)
    struct.pack_into('<I', h, 0x18, 2000)
    struct.pack_into('<I', h, 0x24, rate)
    if version >= 0x110:
        struct.pack_into('<I', h, 0x2C, ym2612)
    if version >= 0x150:
        struct.pack_into('<I', h, 0x34, 0x40 - 0x34)
    return bytes(h) + data


def seeds():
    pcm = bytes((i * 37) & 0xFF for i in range(64))
    md = (b'\x67\x66\x00' + struct.pack('<I', len(pcm)) + pcm + b'\xe0' + struct.pack('<I', 0) +
          b'\x52\x22\x08\x52\x27\x00\x52\x28\xf0\x52\x30\x71\x53\x30\x71\x52\x2b\x80' +
          b'\x50\x90\x50\x85\x50\x3f' + b'\x81\x82\x83\x8f' * 8 + b'\x61\x10\x02\x62\x7f\x70' +
          b'\x52\xa4\x22\x52\xa0\x69\x62\x31\x00\x4a\x00\x66')
    sms = b'\x51\x30\x10\x51\x10\x80\x51\x20\x15\x50\x9f\x63\x62\x66'
    gg = b'\x4f\x0f\x50\x80\x50\x0a\x4f\xf0\x62\x62\x66'
    old = b'\x50\x9f\x7f\x7f\x61\xff\xff\x66'
    return {
        'vgm_md': header(0x150, 3579545, 0, 7670453, 60, md),
        'vgm_sms_fm': header(0x110, 3579545, 3579545, 0, 60, sms),
        'vgm_gg_pal': header(0x150, 3546894, 0, 0, 50, gg),
        'vgm_old': header(0x101, 3579545, 0, 0, 0, old),
    }


def main(out):
    for name, data in seeds().items():
        with open(f'{out}/{name}', 'wb') as f:
            f.write(b'\x00' + data)  # the fuzz target's first byte: 11025 Hz, switches off


if __name__ == '__main__':
    main(sys.argv[1])
