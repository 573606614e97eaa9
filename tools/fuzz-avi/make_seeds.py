#!/usr/bin/env python3
"""Small QGV1 recordings for the AVI reader's fuzz target, written from the file format:
8x8 and 16x8 pictures with literal pixels, short and long copies and motion copies, with
and without an index, and one part whose close never came (no sizes)."""
import struct
import sys


def chunk(tag, body):
    return tag + struct.pack('<I', len(body)) + body + (b'\0' if len(body) & 1 else b'')


def lst(kind, body):
    return b'LIST' + struct.pack('<I', 4 + len(body)) + kind + body


def headers(streams):
    avih = chunk(b'avih', bytes(56))
    strls = b''
    for kind, handler in streams:
        strh = chunk(b'strh', kind + handler + bytes(48))
        strls += lst(b'strl', strh + chunk(b'strf', bytes(40)))
    return lst(b'hdrl', avih + strls)


def frame(w8, h8, items):
    return bytes([w8 - 1, h8 - 1]) + b''.join(items)


def lit(v):
    return struct.pack('<H', v & 0x7FFF)


def copy(dist, length):
    if length == 2:
        return struct.pack('<H', 0x8000 | (dist - 1))
    if length == 3:
        return struct.pack('<H', 0xA000 | (dist - 1))
    return struct.pack('<H', 0xC000 | (dist - 1)) + bytes([length - 4])


def motion(slot, length, offset=None):
    b = struct.pack('<H', 0xE000 | slot << 10 | (length - 3))
    return b + (struct.pack('<I', offset)[:3] if offset is not None else b'')


def recording(frames, video_stream=0, index=True, unfinished=False):
    streams = [(b'auds', b'\0\0\0\0')] * video_stream + [(b'vids', b'QGV1')]
    tag = b'%02ddc' % video_stream
    movi = b''
    idx = b''
    for f, key in frames:
        idx += tag + struct.pack('<III', 0x10 if key else 0, 4 + len(movi), len(f))
        movi += chunk(tag, f)
        if video_stream:
            movi += chunk(b'00wb', bytes(16))
    body = headers(streams)
    if unfinished:
        body += b'LIST' + struct.pack('<I', 0) + b'movi' + movi
    else:
        body += lst(b'movi', movi)
        if index:
            body += chunk(b'idx1', idx)
    return b'RIFF' + struct.pack('<I', 0 if unfinished else 4 + len(body)) + b'AVI ' + body


def main(out):
    key = frame(1, 1, [lit(0x1234), lit(0x7FFF), copy(1, 2), copy(2, 3), copy(4, 57)])
    same = frame(1, 1, [motion(0, 64, 0)])
    shifted = frame(1, 1, [motion(3, 10, 5), motion(3, 54)])
    wide = frame(2, 1, [lit(0x0421), copy(1, 127)])
    seeds = {
        'avi_key_and_motion': recording([(key, True), (same, False), (shifted, False)]),
        'avi_second_stream': recording([(key, True), (shifted, False)], video_stream=1),
        'avi_no_index': recording([(key, True), (same, False)], index=False),
        'avi_unfinished': recording([(key, True), (same, False), (wide, True)], unfinished=True),
    }
    for name, data in seeds.items():
        with open(f'{out}/{name}', 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main(sys.argv[1])
