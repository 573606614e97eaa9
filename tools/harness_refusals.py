#!/usr/bin/env python3
"""Checks that a CPU test harness fails, with a message, on input that proves nothing.

    harness_refusals.py m68k HARNESS SUITE_FOLDER WORK_FOLDER
    harness_refusals.py sh2 HARNESS SUITE_FOLDER WORK_FOLDER
    harness_refusals.py z80 HARNESS SUITE_FOLDER WORK_FOLDER
    harness_refusals.py zex HARNESS PROGRAM.com WORK_FOLDER

Each case builds a small damaged input from the real suite, runs the harness on it and asks
for a non-zero exit status and the expected words on its error output. The single-step
harnesses must also pass the good file the damaged ones are made from, and the 68000 harness
a file of hand-made tests whose results are worked out from the chip's behaviour.
"""
import os
import shutil
import struct
import subprocess
import sys

SH2_FILE = "0110nnnnmmmm0011_sz0_pr0.json.bin"
# The good file of each single-step suite the damaged ones are made from.
GOOD = {"m68k": "ADD.w.json.bin", "sh2": SH2_FILE, "z80": "00.json"}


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


def m68k_state(regs, pc, ram):
    """A state block: D0-D7, A0-A6, USP, SSP, SR, PC, the prefetch at PC - 4, RAM words."""
    body = struct.pack("<I", 0x01234567) + struct.pack("<19I", *(regs[:17] + [regs[17], pc]))
    words = sorted(ram.items())
    body += struct.pack("<III", ram.get(pc - 4, 0), ram.get(pc - 2, 0), len(words))
    body += b"".join(struct.pack("<IH", a, w) for a, w in words)
    return struct.pack("<I", len(body) + 4) + body


def m68k_test(name, before, after, cycles):
    """A test block from (registers, PC, RAM) before and after, with no transactions."""
    text = name.encode()
    name_block = struct.pack("<III", 12 + len(text), 0x89ABCDEF, len(text)) + text
    transactions = struct.pack("<IIII", 16, 0x456789AB, cycles, 0)
    body = struct.pack("<I", 0xABC12367) + name_block + m68k_state(*before) + m68k_state(*after) + transactions
    return struct.pack("<I", len(body) + 4) + body


def m68k_worked_cases():
    """Hand-made tests of digits above 9, with the chip's results."""
    def regs(a1, a4, sr):
        r = [0] * 18
        r[9], r[12], r[16], r[17] = a1, a4, 0x8000, sr
        return r
    # ABCD -(A1),-(A4), source 0xEC, destination 0x0E, X = 0, Z set: the chip gives 0x60 with
    # C and X set and Z cleared; the system's digit rules give 0, which leaves Z set.
    abcd = m68k_test("ABCD -(A1),-(A4) 0xEC + 0x0E",
                     (regs(0x2001, 0x3001, 0x2704), 0x1004, {0x1000: 0xC909, 0x1002: 0x4E71,
                                                          0x2000: 0xEC00, 0x3000: 0x0E00}),
                     (regs(0x2000, 0x3000, 0x2711), 0x1006, {0x1000: 0xC909, 0x1002: 0x4E71,
                                                          0x2000: 0xEC00, 0x3000: 0x6000}), 18)
    return struct.pack("<II", 0x1A3F5D71, 1) + abcd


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
        "ABCD.worked.bin": m68k_worked_cases(),
    }
    return files, [
        ("none.bin", "holds no tests"),
        ("truncated.bin", "damaged"),
        ("trailing.bin", "after the last test"),
        ("skipped.bin", "every test skipped"),
        ("garbage.bin", "not a test file"),
        ("short_count.bin", "damaged"),
    ]


SH2_TEST = 756  # every test block of the SH-4 suite has this size


def sh2_cases(suite, work):
    real = open(os.path.join(suite, SH2_FILE), "rb").read()
    div1 = open(os.path.join(suite, "0011nnnnmmmm0100_sz0_pr0.json.bin"), "rb").read()
    # Only the DIV1 Rn,Rn tests, which are all skipped; the instruction word stands at 740.
    tests = [div1[i:i + SH2_TEST] for i in range(0, len(div1), SH2_TEST)]
    ops = [struct.unpack_from("<I", t, 740)[0] for t in tests]
    same = [t for t, op in zip(tests, ops) if (op >> 8) & 15 == (op >> 4) & 15]
    assert same, "no DIV1 Rn,Rn test to build the all-skipped file from"
    files = {
        "truncated.bin": real[:1000],
        "damaged.bin": b"XXXX" + real[4:SH2_TEST],
        "skipped.bin": b"".join(same),
        "zero.bin": b"",
    }
    return files, [
        ("truncated.bin", "not a whole number of tests"),
        ("damaged.bin", "damaged at test 0"),
        ("skipped.bin", "every test skipped"),
        ("zero.bin", "not a whole number of tests"),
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
    files, cases = {"m68k": m68k_cases, "sh2": sh2_cases, "z80": z80_cases, "zex": zex_cases}[kind](suite, work)
    for name, data in files.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    good = None
    if kind != "zex":
        cases.append(("empty", "no test file"))
        cases.append(("absent" + os.path.splitext(GOOD[kind])[1], "cannot open"))
        # A damaged file beside good ones still fails the whole run.
        mixed = os.path.join(work, "mixed")
        os.makedirs(mixed)
        shutil.copy(os.path.join(suite, GOOD[kind]), mixed)
        truncated = next(c for c in cases if c[0].startswith("truncated"))
        shutil.copy(os.path.join(work, truncated[0]), os.path.join(mixed, "z" + truncated[0]))
        cases.append(("mixed", truncated[1]))
        good = os.path.join(suite, GOOD[kind])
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
    goods = [good] if good else []
    if kind == "m68k":
        goods.append(os.path.join(work, "ABCD.worked.bin"))
    for good in goods:
        r = subprocess.run([harness, "-v", good], capture_output=True, text=True, errors="replace")
        if r.returncode != 0:
            print(f"FAIL the good file {good}: exit {r.returncode}, output {r.stdout.strip()!r}, "
                  f"error output {r.stderr.strip()!r}")
            bad += 1
        else:
            print(f"ok   the good file {os.path.basename(good)} passes: {r.stdout.strip().splitlines()[-1]}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
