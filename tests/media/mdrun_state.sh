#!/usr/bin/env bash
# mdrun --save-state / --load-state: N frames, save, a fresh run from the state for M more
# ends on the picture of one uninterrupted N+M run, with the frame hashes of the shared
# cartridges (their pictures change every frame) and the whole state on every machine but
# the Mega Drive; saved at any frame and resumed, a run ends in the same file as an
# uninterrupted one; loading and saving again gives the same file.
# Arguments: mdrun, then any number of cartridges.
set -u
mdrun=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ $# -gt 0 ] || fail "no cartridge given"
n=90 m=60
resume_splits="1 2 13 31" resume_more=17
for arg in "$@"; do
    case $arg in
    bios:*) rom=${arg#bios:} run=(--bios "$rom") ;;
    *) rom=$arg run=("$rom") ;;
    esac
    [ -s "$rom" ] || fail "$rom is missing or empty"
    name=$(basename "$rom")
    "$mdrun" "${run[@]}" --frames $((n + m)) --frame-hashes --png "$dir/whole.png" --save-state "$dir/whole.state" \
        2>/dev/null >"$dir/whole" || fail "$name: whole run exited $?"
    "$mdrun" "${run[@]}" --frames $n --save-state "$dir/s1" 2>/dev/null >/dev/null || fail "$name: save exited $?"
    [ -s "$dir/s1" ] || fail "$name: no state written"
    "$mdrun" "${run[@]}" --frames $m --load-state "$dir/s1" --frame-hashes --png "$dir/resumed.png" \
        --save-state "$dir/resumed.state" 2>/dev/null >"$dir/resumed" || fail "$name: resumed run exited $?"
    mcd=0
    case $arg in bios:*) mcd=1 ;; esac
    cmp -s "$dir/whole.png" "$dir/resumed.png" || fail "$name: the resumed run ends on another picture"
    tail -n $m "$dir/whole" | cut -d' ' -f2 >"$dir/want"
    cut -d' ' -f2 "$dir/resumed" >"$dir/got"
    [ "$(wc -l <"$dir/want")" -eq $m ] || fail "$name: the whole run gave too few frames"
    # The shared cartridges draw a new picture every frame: the frames after the load are
    # checked by their hashes (a game that drew the same picture every frame would prove
    # nothing). The other cartridges' runs must end in the whole state of the uninterrupted run;
    # on the Mega-CD this holds the drive's clock and the disc side's records too.
    case $name in
    *.md | *.sms | *.gg | *.sg)
        [ "$(sort -u "$dir/want" | wc -l)" -gt 1 ] || fail "$name: every frame looks alike"
        cmp -s "$dir/want" "$dir/got" || fail "$name: frames after the load differ from the uninterrupted run"
        ;;
    esac
    case $name in
    *.md) ;;
    *) cmp -s "$dir/whole.state" "$dir/resumed.state" || fail "$name: the resumed run ends in another state" ;;
    esac
    # Exact resume: a state saved after N frames and run M more in a fresh process ends in
    # the very file and memories of one run of N + M, for N at several phases of the frame
    # (odd counts, the first frames of the start-up, a later point).
    for split in $resume_splits; do
        "$mdrun" "${run[@]}" --frames $((split + resume_more)) --save-state "$dir/x.whole" \
            --dump-ram "$dir/x.whole.ram" 2>/dev/null >/dev/null || fail "$name: run of $split + $resume_more exited $?"
        "$mdrun" "${run[@]}" --frames $split --save-state "$dir/x.split" 2>/dev/null >/dev/null ||
            fail "$name: save after $split exited $?"
        "$mdrun" "${run[@]}" --frames $resume_more --load-state "$dir/x.split" --save-state "$dir/x.resumed" \
            --dump-ram "$dir/x.resumed.ram" 2>/dev/null >/dev/null || fail "$name: resume after $split exited $?"
        for f in x.whole x.whole.ram x.resumed x.resumed.ram; do
            [ -s "$dir/$f" ] || fail "$name: resume after $split wrote no $f"
        done
        if ! cmp -s "$dir/x.whole" "$dir/x.resumed"; then
            at=$(cmp "$dir/x.whole" "$dir/x.resumed" 2>&1 | sed -n 's/.*byte \([0-9]*\).*/\1/p')
            fail "$name: resumed after $split frames, the state differs first at offset $(printf '0x%X' $((${at:-1} - 1)))"
        fi
        cmp -s "$dir/x.whole.ram" "$dir/x.resumed.ram" || fail "$name: resumed after $split frames, the memories differ"
    done
    "$mdrun" "${run[@]}" --frames 0 --load-state "$dir/s1" --save-state "$dir/s2" 2>/dev/null ||
        fail "$name: load and save exited $?"
    cmp -s "$dir/s1" "$dir/s2" || fail "$name: a state loaded and saved again differs"
    # A state cut short is refused and the run does not start.
    head -c 1000 "$dir/s1" >"$dir/short"
    "$mdrun" "${run[@]}" --frames 1 --load-state "$dir/short" 2>"$dir/err" >/dev/null && fail "$name: a short state was accepted"
    grep -q "not a state" "$dir/err" || fail "$name: a short state gave no message"
    if [ $mcd = 1 ]; then
        # A Mega Drive file (the base part alone) cannot be loaded into the Mega-CD.
        head -c 140408 "$dir/s1" >"$dir/base"
        "$mdrun" "${run[@]}" --frames 1 --load-state "$dir/base" 2>/dev/null >/dev/null &&
            fail "$name: a file without the Mega-CD block was accepted"
        # A BIOS program that starts the 32X leaves its block behind the Mega-CD's.
        flags=1 size=$((140408 + 979827))
        case $name in *mars*) flags=3 size=$((size + 536263)) ;; esac
        [ "$(od -An -tu1 -j $((0x52)) -N 1 "$dir/s1" | tr -d ' ')" = $flags ] || fail "$name: add-on flags not $flags"
        [ "$(wc -c <"$dir/s1")" -eq $size ] || fail "$name: the add-on blocks have the wrong size"
        # No disc: the drive at rest before the lead-in (LBA -150) with the tray's no-disc status.
        [ "$(od -An -tx1 -j $((140408 + 0xEF0F1)) -N 1 "$dir/s1" | tr -d ' ')" = 80 ] || fail "$name: no disc status"
        [ "$(od -An -tx1 -j $((140408 + 0xEF105)) -N 4 "$dir/s1" | tr -d ' ')" = 6affffff ] ||
            fail "$name: the drive is not at rest"
    fi
    case $name in
    *.32x)
        base=140408 block=536263 old=534085
        [ "$(od -An -tu1 -j $((0x52)) -N 1 "$dir/s1" | tr -d ' ')" = 2 ] || fail "$name: no 32X flag"
        [ "$(wc -c <"$dir/s1")" -eq $((base + block)) ] || fail "$name: the 32X block has the wrong size"
        # A block cut inside the memories or the registers, or missing, is refused.
        for cut in $base $((base + 600)) $((base + 0x42600)) $((base + old - 1)); do
            head -c $cut "$dir/s1" >"$dir/cut"
            "$mdrun" "${run[@]}" --frames 1 --load-state "$dir/cut" 2>"$dir/err" >/dev/null &&
                fail "$name: a 32X block cut at $cut was accepted"
            grep -q "not a state" "$dir/err" || fail "$name: a 32X block cut at $cut gave no message"
        done
        # An older block ends after the register bytes: it loads with the caches purged, and
        # the run goes on from the same registers and memories.
        head -c $((base + old)) "$dir/s1" >"$dir/older"
        "$mdrun" "${run[@]}" --frames 0 --load-state "$dir/older" --save-state "$dir/older2" 2>/dev/null ||
            fail "$name: an older 32X block was refused"
        cmp -s -n $((base + old)) "$dir/s1" "$dir/older2" || fail "$name: an older 32X block loaded other fields"
        # Hostile register bytes (the ROM bank, the PWM cycle) load inside their ranges.
        cp "$dir/s1" "$dir/hostile"
        regs=$((base + 0x82600))
        printf '\xff' | dd of="$dir/hostile" bs=1 seek=$((regs + 5)) conv=notrunc status=none
        printf '\xff\xff\xff\xff' | dd of="$dir/hostile" bs=1 seek=$((regs + 61)) conv=notrunc status=none
        "$mdrun" "${run[@]}" --frames 2 --load-state "$dir/hostile" --save-state "$dir/hostile2" 2>/dev/null ||
            fail "$name: hostile register bytes stopped the run"
        [ "$(od -An -tu1 -j $((regs + 5)) -N 1 "$dir/hostile2" | tr -d ' ')" -le 3 ] || fail "$name: the bank was not bounded"
        [ "$(od -An -tu4 -j $((regs + 61)) -N 4 "$dir/hostile2" | tr -d ' ')" -le 4095 ] ||
            fail "$name: the PWM cycle was not bounded"
        ;;
    esac
done
echo "mdrun states: $# passed, 0 failed"
