#!/usr/bin/env python3
"""Packages the Mega-CD test boot program with a sub-CPU program: as a stub BIOS
(--kind bios, at most 128 KB) or as a cartridge (--kind cart)."""
import argparse
import struct
import sys

ap = argparse.ArgumentParser()
ap.add_argument("--kind", choices=["bios", "cart"], required=True)
ap.add_argument("boot")
ap.add_argument("sub")
ap.add_argument("out")
a = ap.parse_args()
boot = open(a.boot, "rb").read()
sub = open(a.sub, "rb").read()
if not boot or not sub:
    sys.exit("make_image: empty input")
if len(boot) > 0xFFF8 or len(sub) > 0x10000:
    sys.exit("make_image: input too large")
sub += b"\0" * (len(sub) & 1)
image = bytearray(boot.ljust(0xFFF8, b"\xff"))
image += struct.pack(">II", 0 if a.kind == "bios" else 1, len(sub))
image += sub
if a.kind == "bios":
    image = image.ljust(0x20000, b"\xff")
open(a.out, "wb").write(image)
