#!/usr/bin/env bash
# mdrun --region: every machine starts as it does without the flag, add-ons and all. With
# the region the header picks (the USA first in the default order, for all these programs)
# the run gives the very frames and state of the run without the flag; with each region the
# state holds the same blocks (the 32X's too); Europe's 50 Hz machine ends in another state.
# Arguments: mdrun, then programs (bios:FILE for a Mega-CD BIOS).
set -u
mdrun=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ $# -gt 0 ] || fail "no program given"
# The state's add-on flags (Mega Drive family files: 1 Mega-CD, 2 32X) and its size.
blocks() {
    local size flags=-
    size=$(wc -c <"$1")
    [ "$(head -c 3 "$1")" = GST ] && flags=$(od -An -tu1 -j $((0x52)) -N 1 "$1" | tr -d ' ')
    echo "$size bytes, add-on flags $flags"
}
for arg in "$@"; do
    case $arg in
    bios:*) rom=${arg#bios:} run=(--bios "$rom") ;;
    *) rom=$arg run=("$rom") ;;
    esac
    [ -s "$rom" ] || fail "$rom is missing or empty"
    name=$(basename "$rom")
    "$mdrun" "${run[@]}" --frames 90 --frame-hashes --save-state "$dir/auto.state" >"$dir/auto" 2>/dev/null ||
        fail "$name: the run without a region exited $?"
    [ -s "$dir/auto" ] && [ -s "$dir/auto.state" ] || fail "$name: the run without a region wrote nothing"
    want=$(blocks "$dir/auto.state")
    for region in usa jap eur; do
        "$mdrun" "${run[@]}" --region $region --frames 90 --frame-hashes --save-state "$dir/$region.state" \
            >"$dir/$region" 2>/dev/null || fail "$name: the run with --region $region exited $?"
        got=$(blocks "$dir/$region.state")
        [ "$got" = "$want" ] || fail "$name: with --region $region the state has $got, without it $want"
    done
    cmp -s "$dir/auto" "$dir/usa" || fail "$name: --region usa gives other frames than the header's USA"
    cmp -s "$dir/auto.state" "$dir/usa.state" || fail "$name: --region usa ends in another state than the header's USA"
    cmp -s "$dir/usa.state" "$dir/eur.state" && fail "$name: --region eur ends in the state of the USA"
    case $name in
    *.32x) [ "${want##* }" = 2 ] || fail "$name: no 32X block ($want)" ;;
    esac
done
echo "mdrun regions: $# passed, 0 failed"
