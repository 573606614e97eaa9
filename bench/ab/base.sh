#!/usr/bin/env bash
# Builds the A side of an A/B run: mdrun of COMMIT in a native and a Windows tree under
# DIR (DIR/src holds the commit's files, DIR/build the trees), for bench/ab/ab.py.
# A commit whose mdrun did not yet build in the Windows tree gets the runner's folder from
# the commit that made it build there; the core it runs is the commit's own.
# Usage: bench/ab/base.sh COMMIT DIR     (then: bench/ab/ab.py DIR/build build)
set -eu
[ $# -eq 2 ] || { echo "usage: $0 COMMIT DIR" >&2; exit 2; }
commit=$1 dir=$(mkdir -p "$2" && cd "$2" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
shared=${DRAVIK_SHARED_DIR:-$(cd "$top/../shared" && pwd)}
jobs=${DRAVIK_JOBS:-3}
git -C "$top" rev-parse --verify -q "$commit^{commit}" >/dev/null || { echo "$0: no commit $commit" >&2; exit 1; }
rm -rf "$dir/src"
mkdir -p "$dir/src"
git -C "$top" archive "$commit" | tar -x -C "$dir/src"
if [ ! -f "$dir/src/tools/mdrun/mdrun_win32.cpp" ]; then
  port=$(git -C "$top" log -1 --format=%H --diff-filter=A -- tools/mdrun/mdrun_win32.cpp)
  [ -n "$port" ] || { echo "$0: no commit builds mdrun in the Windows tree" >&2; exit 1; }
  rm -rf "$dir/src/tools/mdrun"
  git -C "$top" archive "$port" tools/mdrun | tar -x -C "$dir/src"
fi
cmake -S "$dir/src" -B "$dir/build/win32" -DCMAKE_TOOLCHAIN_FILE="$dir/src/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DDRAVIK_SHARED_DIR="$shared" >/dev/null
cmake --build "$dir/build/win32" -j "$jobs" --target mdrun
cmake -S "$dir/src" -B "$dir/build/native" -DCMAKE_BUILD_TYPE=Release -DDRAVIK_SHARED_DIR="$shared" >/dev/null
cmake --build "$dir/build/native" -j "$jobs" --target mdrun
echo "A side of $commit: $dir/build"
