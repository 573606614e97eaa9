#!/usr/bin/env bash
# Records what the Windows program itself puts out, beside record.sh's runs: the compiled
# resources, and Dravik.ini as the first run and the settings case under wine leave it.
# Usage: tools/outputs/record_program.sh NATIVE_BUILD_DIR WIN32_BUILD_DIR OUT_DIR
#        then: diff -r OLD_OUT NEW_OUT
set -u
native=$(cd "$1" && pwd) win32=$(cd "$2" && pwd) out=$3
mkdir -p "$out/resources"
status=0
res=$(find "$win32/CMakeFiles/Dravik.dir" -name '*.rc.res' | sort)
[ -n "$res" ] || { echo "no compiled resources in $win32"; exit 1; }
for f in $res; do
  [ -s "$f" ] || { echo "empty resource object $f"; status=1; }
  cp "$f" "$out/resources/"
done
# The cases write their program folders under the native tree's wine folder.
for c in first_run settings; do
  rm -f "$native/wine/$c/prog/Dravik.ini"
  if (cd "$native" && ctest -R "^wine_$c\$" --timeout 900 >"$out/wine_$c.log" 2>&1); then
    rm -f "$out/wine_$c.log"
  else
    echo "wine_$c failed (see $out/wine_$c.log)"
    status=1
  fi
  ini="$native/wine/$c/prog/Dravik.ini"
  if [ -s "$ini" ]; then cp "$ini" "$out/$c.ini"; else echo "wine_$c left no Dravik.ini"; status=1; fi
done
echo "recorded $(ls "$out/resources" | wc -l) resource objects and $(ls "$out"/*.ini 2>/dev/null | wc -l) Dravik.ini files in $out"
exit $status
