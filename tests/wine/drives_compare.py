#!/usr/bin/env python3
"""Compares the 44.1 kHz stereo PCM an MP3 track decoded to with the WAV it was made from.

The WAV is brought to 44.1 kHz stereo the way the track reader does it (linear
interpolation, mono on both channels); the codec's delay is found by searching the lag with
the least error, and the error at that lag must stay within what the encoder loses.
Usage: drives_compare.py SOURCE.wav DECODED.raw
"""
import array
import math
import sys
import wave


def main():
    src, raw = sys.argv[1], sys.argv[2]
    with wave.open(src, "rb") as w:
        channels, rate, width = w.getnchannels(), w.getframerate(), w.getsampwidth()
        data = array.array("h", w.readframes(w.getnframes()))
    if width != 2 or not data:
        sys.exit("bad source WAV")
    mono = data[::channels] if channels == 1 else None
    left = data[0::channels]
    right = data[1::channels] if channels == 2 else left
    step = rate * 65536 // 44100
    ref_l, ref_r = [], []
    phase = 0
    while (phase >> 16) + 1 < len(left):
        i, f = phase >> 16, phase & 0xFFFF
        ref_l.append(int((left[i] * (65536 - f) + left[i + 1] * f) / 65536))
        ref_r.append(int((right[i] * (65536 - f) + right[i + 1] * f) / 65536))
        phase += step
    del mono
    out = array.array("h")
    with open(raw, "rb") as f:
        out.frombytes(f.read())
    if len(out) < 2 * 44100:
        sys.exit("decoded output too short: %d samples" % len(out))
    dec_l, dec_r = out[0::2], out[1::2]
    start, n = 22050, 2000  # half a second in, away from the encoder's ramp
    if start + n + 8000 > len(dec_l):
        sys.exit("decoded output too short")
    best = None
    for lag in range(0, 6000):
        e = 0
        for k in range(start, start + n, 10):
            j = k - lag
            if j < 0 or j >= len(ref_l):
                e = None
                break
            d = dec_l[k] - ref_l[j]
            e += d * d
            if best and e > best[0]:
                break
        if e is not None and (best is None or e < best[0]):
            best = (e, lag)
    if best is None:
        sys.exit("no alignment found")
    lag = best[1]
    err = sig = 0
    count = 0
    for k in range(start, min(len(dec_l), len(ref_l) + lag - 1000)):
        j = k - lag
        for d, r in ((dec_l[k], ref_l[j]), (dec_r[k], ref_r[j])):
            err += (d - r) ** 2
            sig += r * r
            count += 1
    rms_err, rms_sig = math.sqrt(err / count), math.sqrt(sig / count)
    print("lag %d frames, signal rms %.0f, error rms %.1f (%.2f%%)" % (lag, rms_sig, rms_err, 100 * rms_err / rms_sig))
    if rms_sig < 1000:
        sys.exit("decoded signal is silent")
    # A pure sweep through lame and back loses 3 to 5 per cent; a lost or shifted stretch far more.
    if rms_err > 0.08 * rms_sig:
        sys.exit("error beyond the codec's")


main()
