#!/usr/bin/env bash
# mdrun --cheat: RAM codes reach work RAM every frame, on the Mega Drive and the Master System;
# a code that does not decode (one with a half left empty too) fails the run.
set -u
mdrun=$1 rom=$2 sms=$3 dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$mdrun" "$rom" --frames 30 --cheat FF8000:1234 --cheat ff8003:56 --dump-ram "$dir/ram" 2>/dev/null ||
    fail "mdrun with two codes exited $?"
got=$(od -An -tx1 -j $((0x8000)) -N 4 "$dir/ram" | tr -d ' ')
[ "$got" = 12340056 ] || fail "work RAM at 0xFF8000 holds $got, not 12340056"
# The Master System's dump is its 8 KB of work RAM from 0xC000.
"$mdrun" "$sms" --frames 30 --cheat 00C100:05 --cheat 00C101:AB --dump-ram "$dir/sms" 2>/dev/null ||
    fail "mdrun on the Master System exited $?"
got=$(od -An -tx1 -j $((0x100)) -N 2 "$dir/sms" | tr -d ' ')
[ "$got" = 05ab ] || fail "Master System RAM at 0xC100 holds $got, not 05ab"
for bad in 400000:0000 ABCD-EFG FG0000:0001 :0063 FF8000:; do
    "$mdrun" "$rom" --frames 1 --cheat "$bad" 2>"$dir/err" && fail "$bad was accepted"
    grep -q "not a cheat code" "$dir/err" || fail "$bad gave no message"
done
echo "mdrun cheats: 2 passed, 0 failed"
