#!/usr/bin/env python3
"""Checks that a CPU test harness fails, with a message, on input that proves nothing.

    harness_refusals.py m68k HARNESS SUITE_FOLDER WORK_FOLDER
    harness_refusals.py z80 HARNESS SUITE_FOLDER WORK_FOLDER
    harness_refusals.py zex HARNESS PROGRAM.com WORK_FOLDER

Each case builds a small damaged input from the real suite, runs the harness on it and asks
for a non-zero exit status and the expected words on its error output.
"""
import os
import shutil
import struct
import subprocess
import sys


def m68k_tests(data):
    """Splits a 68000 suite file into its test blocks (each starts with its own size)."""
    count = struct.unpack_from("<I", data, 4)[0]
    tests, p = [], 8
    for _ in range(count):
        size = struct.unpack_from("<I", data, p)[0]
        tests.append(data[p:p + size])
        p += size
    return tests


def m68k_address_error(test):
    """True when the test's transactions hold a read or write address error."""
    p = 8
    p += struct.unpack_from("<I", test, p)[0]  # name block
    p += struct.unpack_from("<I", test, p)[0]  # initial state
    p += struct.unpack_from("<I", test, p)[0]  # final state
    n = struct.unpack_from("<I", test, p + 12)[0]
    p += 16
    for _ in range(n):
        kind = test[p]
        p += 5 if kind == 0 else 25
        if kind in (4, 5):
            return True
    return False


def m68k_cases(suite, work):
    real = open(os.path.join(suite, "ADD.w.json.bin"), "rb").read()
    tests = m68k_tests(real)
    header = lambda n: struct.pack("<II", 0x1A3F5D71, n)
    skipped = [t for t in tests if m68k_address_error(t)][:3]
    assert skipped, "no address-error test to build the all-skipped file from"
    files = {
        "none.bin": header(0),
        "truncated.bin": real[:len(real) // 2],
        "trailing.bin": real + b"\0\0\0\0",
        "skipped.bin": header(len(skipped)) + b"".join(skipped),
        "garbage.bin": os.urandom(4096),
        "short_count.bin": header(len(tests) + 1) + b"".join(tests),
    }
    return files, [
        ("none.bin", "holds no tests"),
        ("truncated.bin", "damaged"),
        ("trailing.bin", "after the last test"),
        ("skipped.bin", "every test skipped"),
        ("garbage.bin", "not a test file"),
        ("short_count.bin", "damaged"),
    ]


def z80_cases(suite, work):
    real = open(os.path.join(suite, "00.json"), "rb").read()
    missing = real.replace(b'"final":{"a":', b'"final":{"ax":', 1)
    assert missing != real
    bad_ram = real.replace(b'"ram":[[', b'"ram":[["x",', 1)
    assert bad_ram != real
    files = {
        "none.json": b"[]\n",
        "truncated.json": real[:len(real) // 2],
        "trailing.json": real + b"]",
        "missing.json": missing,
        "bad_ram.json": bad_ram,
        "garbage.json": os.urandom(4096),
    }
    return files, [
        ("none.json", "holds no tests"),
        ("truncated.json", "truncated or damaged"),
        ("trailing.json", "truncated or damaged"),
        ("missing.json", "is damaged"),
        ("bad_ram.json", "is damaged"),
        ("garbage.json", "truncated or damaged"),
    ]


def zex_cases(program, work):
    # LD C,9; LD DE,text; CALL 5; JP 0: one group that prints OK and ends.
    one = bytes([0x0E, 0x09, 0x11, 0x0B, 0x01, 0xCD, 0x05, 0x00, 0xC3, 0x00, 0x00]) + b"one..OK\r\n$"
    files = {"one.com": one, "empty.com": b""}
    return files, [("one.com 67", "1 of the 67 groups"), ("empty.com 67", "empty"),
                   (os.path.abspath(program) + " 0", "usage")]


def main():
    kind, harness, suite, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "empty"))
    files, cases = {"m68k": m68k_cases, "z80": z80_cases, "zex": zex_cases}[kind](suite, work)
    for name, data in files.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    if kind != "zex":
        cases.append(("empty", "no test file"))
        # A damaged file beside good ones still fails the whole run.
        mixed = os.path.join(work, "mixed")
        os.makedirs(mixed)
        src = "ADD.w.json.bin" if kind == "m68k" else "00.json"
        shutil.copy(os.path.join(suite, src), mixed)
        shutil.copy(os.path.join(work, cases[1][0]), os.path.join(mixed, "z" + cases[1][0]))
        cases.append(("mixed", cases[1][1]))
    bad = 0
    for args, words in cases:
        argv = [harness] + [a if os.path.isabs(a) else os.path.join(work, a) for a in args.split()]
        if kind == "zex":
            argv = [harness, argv[1]] + args.split()[1:]
        r = subprocess.run(argv, capture_output=True, text=True, errors="replace")
        if r.returncode == 0 or r.returncode < 0 or words not in r.stderr:
            print(f"FAIL {args}: exit {r.returncode}, error output {r.stderr.strip()!r}; want {words!r}")
            bad += 1
        else:
            print(f"ok   {args}: exit {r.returncode}: {r.stderr.strip().splitlines()[-1]}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
