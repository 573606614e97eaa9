#!/usr/bin/env bash
# The Windows build's SH-2 interpreter: the per-instruction suite through its harness, then
# each cartridge in its mdrun.exe and in the native mdrun, which must give the same frame
# hashes and the same RAM after 600 frames.
# Usage: sh2_x86.sh DRAVIK_EXE WORK_DIR SUITE NATIVE_MDRUN CARTRIDGE...
case_name=sh2_x86 exe=$1 work=$2 suite=$3 native=$4
shift 4
source "$(dirname "$0")/wine_env.sh"
win=$(dirname "$exe")
z() { echo "Z:${1//\//\\}"; }

step=singlestep
harness="$win/tools/sh2-singlestep/sh2-singlestep.exe"
[ -f "$harness" ] || fail "no harness at $harness"
timeout 600 wine "$harness" "$(z "$suite")" >"$dir/singlestep.log" 2>&1 || fail "$(tail -20 "$dir/singlestep.log")"
grep -Eq '^[1-9][0-9]* passed, 0 failed' "$dir/singlestep.log" || fail "no passing count: $(tail -5 "$dir/singlestep.log")"

step=mdrun
mdrun_exe="$win/tools/mdrun/mdrun.exe"
[ -f "$mdrun_exe" ] || fail "no mdrun.exe at $mdrun_exe"
for cart in "$@"; do
  [ -s "$cart" ] || fail "no cartridge at $cart"
  name=$(basename "$cart")
  timeout 600 wine "$mdrun_exe" "$(z "$cart")" --frames 600 --frame-hashes --dump-ram "$(z "$dir/$name.exe.ram")" \
    2>"$dir/$name.exe.log" | tr -d '\r' >"$dir/$name.exe.hashes" || fail "mdrun.exe $name: $(tail -5 "$dir/$name.exe.log")"
  "$native" "$cart" --frames 600 --frame-hashes --dump-ram "$dir/$name.native.ram" \
    2>"$dir/$name.native.log" >"$dir/$name.native.hashes" || fail "mdrun $name: $(tail -5 "$dir/$name.native.log")"
  [ "$(wc -l <"$dir/$name.native.hashes")" -ge 600 ] || fail "$name: $(wc -l <"$dir/$name.native.hashes") frame hashes"
  [ -s "$dir/$name.native.ram" ] || fail "$name: no RAM dump"
  cmp -s "$dir/$name.exe.hashes" "$dir/$name.native.hashes" ||
    fail "$name: frame hashes differ from frame $(diff "$dir/$name.exe.hashes" "$dir/$name.native.hashes" | head -1)"
  cmp -s "$dir/$name.exe.ram" "$dir/$name.native.ram" || fail "$name: RAM differs after 600 frames"
done
echo "PASS [$case_name]"
