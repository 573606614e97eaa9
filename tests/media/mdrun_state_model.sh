#!/usr/bin/env bash
# A Game Gear's state names its model: a Master System or SG-1000 run refuses it, and still
# does once the trailer's version byte reads 1 (the model byte after it then belongs to no
# whole trailer), or with a byte after the trailer; a Game Gear run refuses those two as well
# and loads the file as saved.
# Arguments: mdrun, the Game Gear cartridge, then cartridges of the other model.
set -u
mdrun=$1 gg=$2
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ $# -gt 0 ] || fail "no cartridge of the other model given"
for rom in "$gg" "$@"; do [ -s "$rom" ] || fail "$rom is missing or empty"; done
"$mdrun" "$gg" --frames 30 --save-state "$dir/gg.state" 2>/dev/null >/dev/null || fail "the save exited $?"
size=$(wc -c <"$dir/gg.state")
[ "$size" -gt 21 ] || fail "the state holds $size bytes"
# The trailer is the last 21 bytes: the mark "DRVX", the version, the fields, the model.
[ "$(tail -c 21 "$dir/gg.state" | head -c 5)" = $'DRVX\x02' ] || fail "no version-2 trailer at the end"
cp "$dir/gg.state" "$dir/marked1"
printf '\x01' | dd of="$dir/marked1" bs=1 seek=$((size - 21 + 4)) conv=notrunc status=none
cp "$dir/gg.state" "$dir/extra"
printf '\x00' >>"$dir/extra"

# Loads the state into a run of the cartridge; "loads" or "refused".
load() { # cartridge state
  if "$mdrun" "$1" --frames 1 --load-state "$2" 2>"$dir/err" >/dev/null; then
    echo loads
  else
    grep -q "not a state" "$dir/err" || fail "$(basename "$1"): $(basename "$2") failed without its message"
    echo refused
  fi
}
expect() { # cartridge state want
  local got
  got=$(load "$1" "$dir/$2") || exit 1
  [ "$got" = "$3" ] || fail "$(basename "$1"): the Game Gear's $2 $got, want $3"
}

expect "$gg" gg.state loads
expect "$gg" marked1 refused
expect "$gg" extra refused
for rom in "$@"; do
  for state in gg.state marked1 extra; do expect "$rom" $state refused; done
done
echo "mdrun state model: $(($# + 1)) cartridges passed, 0 failed"
