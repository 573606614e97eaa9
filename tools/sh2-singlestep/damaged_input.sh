#!/bin/sh
# The harness must fail on input it cannot use: an empty folder, a truncated file, a
# damaged header, a file whose every test is skipped.
tool=$1 suite=$2 dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
src=$suite/0110nnnnmmmm0011_sz0_pr0.json.bin
mkdir "$dir/empty"
head -c 1000 "$src" > "$dir/truncated.bin"
{ printf 'XXXX'; head -c 756 "$src" | tail -c 752; } > "$dir/damaged.bin"
# Only the DIV1 Rn,Rn tests, which are all skipped.
div1=$suite/0011nnnnmmmm0100_sz0_pr0.json.bin
: > "$dir/skipped.bin"
i=0
while [ $i -lt 100 ]; do
  op=$(od -An -tu4 -j $((i * 756 + 740)) -N4 "$div1" | tr -d ' ')
  [ $(((op >> 8) & 15)) -eq $(((op >> 4) & 15)) ] && dd if="$div1" bs=756 skip=$i count=1 2>/dev/null >> "$dir/skipped.bin"
  i=$((i + 1))
done
[ -s "$dir/skipped.bin" ] || { echo "no DIV1 Rn,Rn test found"; exit 1; }
fails=0
for input in "$dir/empty" "$dir/truncated.bin" "$dir/damaged.bin" "$dir/skipped.bin" "$dir/missing.bin"; do
  if "$tool" "$input" > /dev/null 2>&1; then
    echo "accepted: $input"
    fails=1
  fi
done
"$tool" "$src" > /dev/null || { echo "rejected a good file"; fails=1; }
exit $fails
