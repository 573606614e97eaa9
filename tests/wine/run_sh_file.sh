#!/usr/bin/env bash
# run.sh given a file: one that is not there, or is a folder, fails with a message that
# names it and starts nothing; one that is there is passed to the program as wine names it.
# run.sh runs in a tree of its own whose build steps are stubs, with stand-ins for wine and
# winepath that record how they were called.
# Usage: run_sh_file.sh RUN_SH WORK_DIR
run_sh=$1 work=$2
[ -f "$run_sh" ] || { echo "FAIL [run_sh_file]: no run.sh at $run_sh"; exit 1; }
dir="$work/run_sh_file"
rm -rf "$dir"
mkdir -p "$dir/tree/scripts" "$dir/tree/build/win32" "$dir/bin" "$dir/games/a folder"
cp "$run_sh" "$dir/tree/run.sh"
: > "$dir/tree/scripts/setup.sh"
printf '#!/bin/sh\nexit 0\n' > "$dir/tree/scripts/build.sh"
echo 'not a program' > "$dir/tree/build/win32/Dravik.exe"
echo 'a game' > "$dir/games/a game.md"
# The stand-ins: winepath names a file as wine would, wine records its arguments.
printf '#!/bin/sh\necho "Z:$2"\n' > "$dir/bin/winepath"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/started"\n' "$dir" > "$dir/bin/wine"
chmod +x "$dir/tree/run.sh" "$dir/tree/scripts/build.sh" "$dir/bin/winepath" "$dir/bin/wine"

failed=0
check() { # file, 1 when the program is to start, text the output must hold
  local file=$1 start=$2 text=$3 out status
  rm -f "$dir/started"
  out=$(cd "$dir/games" && PATH="$dir/bin:$PATH" DISPLAY=:0 timeout 60 "$dir/tree/run.sh" "$file" 2>&1)
  status=$?
  echo "run.sh \"$file\": status $status: $out"
  if [ "$start" = 1 ]; then
    [ $status = 0 ] || { echo "FAIL [run_sh_file]: \"$file\": status $status"; failed=1; }
    grep -qxF "Z:$dir/games/$file" "$dir/started" 2>/dev/null ||
      { echo "FAIL [run_sh_file]: \"$file\": the program was given $(cat "$dir/started" 2>/dev/null)"; failed=1; }
    return
  fi
  [ $status -ne 0 ] && [ $status -ne 124 ] || { echo "FAIL [run_sh_file]: \"$file\": status $status"; failed=1; }
  [ ! -e "$dir/started" ] || { echo "FAIL [run_sh_file]: \"$file\": the program was started"; failed=1; }
  grep -qF "$text" <<<"$out" || { echo "FAIL [run_sh_file]: \"$file\": no \"$text\" in the output"; failed=1; }
}
check "missing/file" 0 "run.sh: missing/file: no such file"
check "missing.md" 0 "run.sh: missing.md: no such file"
check "a folder" 0 "run.sh: a folder: not a file"
check "a game.md" 1 ""
[ $failed = 0 ] || exit 1
echo "PASS [run_sh_file]"
