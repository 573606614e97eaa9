#!/usr/bin/env bash
# Records what every shared cartridge and test program (and small discs made here) puts out,
# so that a change meant to
# keep behaviour (a refactor, a speed-up) can be compared byte for byte before and after:
# frame hashes, the last picture, the sound, the memories and the state after a run, and
# that state loaded and saved again with its older versions and hostile variants
# (state_variants.py: one line each in NAME.variants).
# Usage: tools/outputs/record.sh BUILD_DIR OUT_DIR [FRAMES]   (BUILD_DIR: a native tree)
#        then: diff -r OLD_OUT NEW_OUT
set -u
build=$(cd "$1" && pwd) out=$2 frames=${3:-600}
top=$(cd "$(dirname "$0")/../.." && pwd)
shared=${DRAVIK_SHARED_DIR:-$top/../shared}
mdrun=$build/tools/mdrun/mdrun
[ -x "$mdrun" ] || { echo "no mdrun in $build"; exit 1; }
mkdir -p "$out"
# Discs for the Mega-CD's runs, made afresh each time (make_discs.py).
discs=$(mktemp -d)
trap 'rm -rf "$discs"' EXIT
python3 "$top/tools/outputs/make_discs.py" "$discs" || { echo "cannot make the discs"; exit 1; }
# The busy Pico run's pen and pages.
python3 "$top/bench/pico/pen_script.py" "$frames" >"$discs/pico.script" || { echo "cannot make the pen script"; exit 1; }
# name, then mdrun's arguments before the options
runs=(
  "mdtest|$shared/roms/mdtest.md"
  "smstest|$shared/roms/smstest.sms"
  "ggtest|$shared/roms/ggtest.gg"
  "sgtest|$shared/roms/sgtest.sg"
  "machine_test|$build/tests/md/roms/machine_test.bin"
  "sound_log|$build/tests/media/roms/sound_log.bin"
  "resume_dma|$build/tests/media/roms/resume_dma.bin"
  "svp_test|$build/tests/md/roms/svp_test.bin"
  "pico_test|$build/tests/md/roms/pico_test.bin"
  "mars_boot|$build/tests/mars/programs/boot.32x"
  "pico_busy|$build/bench/pico/busy_pico.bin --input $discs/pico.script"
  "mars_busy|$build/bench/mars/busy/busy.32x"
  "mars_poll|$build/bench/mars/poll/poll.32x"
  "mcd_stub|--bios $build/tests/mcd/roms/stub_bios.bin"
  "mcd_mars|--bios $build/tests/mcd/roms/stub_mars_bios.bin"
  "mcd_cart|--bios $build/tests/mcd/roms/stub_bios.bin $build/tests/mcd/roms/stub_cart.bin --mcd-cart"
  "mcd_iso|--bios $build/tests/mcd/roms/stub_disc_bios.bin $discs/Game.iso"
  "mcd_bin|--bios $build/tests/mcd/roms/stub_disc_bios.bin $discs/Game.bin"
  "mcd_cue|--bios $build/tests/mcd/roms/stub_disc_bios.bin $discs/game.cue"
)
status=0
for r in "${runs[@]}"; do
  name=${r%%|*} args=${r#*|}
  # shellcheck disable=SC2086
  set -- $args
  for a in "$@"; do
    case $a in /*) [ -s "$a" ] || { echo "$name: missing $a"; status=1; continue 2; } ;; esac
  done
  "$mdrun" "$@" --frames "$frames" --frame-hashes --png "$out/$name.png" --wav "$out/$name.wav" \
    --dump-ram "$out/$name.ram" --save-state "$out/$name.state" >"$out/$name.hashes" 2>"$out/$name.err"
  echo $? >"$out/$name.exit"
  # the speed line differs from run to run, the discs' folder too
  sed -i -E -e '/^mdrun: [0-9]+ frames in /d' -e "s|$discs|DISCS|g" "$out/$name.err"
  [ -s "$out/$name.hashes" ] || { echo "$name: no frame hashes"; status=1; }
  python3 "$top/tools/outputs/state_variants.py" "$mdrun" "$out/$name.state" "$out/$name.variants" -- "$@" ||
    { echo "$name: no state variants"; status=1; }
  sed -i "s|$discs|DISCS|g" "$out/$name.variants"
done
# Every test program's build output that the runs above did not cover stays as it was too.
for f in "$build"/tests/*/roms/*.bin "$build"/tests/mars/programs/*.bin "$build"/tests/wine/*.bin; do
  [ -f "$f" ] && echo "$(cksum <"$f") ${f#"$build"/}"
done >"$out/programs.cksum"
echo "recorded $(ls "$out"/*.hashes | wc -l) runs of $frames frames in $out"
exit $status
