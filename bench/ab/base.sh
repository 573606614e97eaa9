#!/usr/bin/env bash
# Builds the A side of an A/B run: mdrun of COMMIT in a native and a Windows tree under
# DIR (DIR/src holds the commit's files, DIR/build the trees), for bench/ab/ab.py.
# A commit whose mdrun did not yet build in the Windows tree gets the change that made it
# build there laid on its own runner; the core it runs is the commit's own.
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
  # The runner's own sources stay the commit's (they match its core); only the port's change
  # is laid on them, and the folder's list is written for the sources the commit has.
  port=$(git -C "$top" log -1 --format=%H --diff-filter=A -- tools/mdrun/mdrun_win32.cpp)
  [ -n "$port" ] || { echo "$0: no commit builds mdrun in the Windows tree" >&2; exit 1; }
  git -C "$top" diff "$port^" "$port" -- tools/mdrun ':!tools/mdrun/CMakeLists.txt' |
    (cd "$dir/src" && patch -s -p1 --no-backup-if-mismatch) ||
    { echo "$0: the Windows port of mdrun does not apply to $commit" >&2; exit 1; }
  sources=$(cd "$dir/src/tools/mdrun" && ls *.cpp | grep -v -e '_posix\.cpp$' -e '_win32\.cpp$' | tr '\n' ' ')
  cat > "$dir/src/tools/mdrun/CMakeLists.txt" <<EOF
if(DRAVIK_WINDOWS)
  set(stand_ins \${CMAKE_SOURCE_DIR}/src/shell/commands_posix.cpp \${CMAKE_SOURCE_DIR}/src/shell/sys_posix.cpp
      \${CMAKE_SOURCE_DIR}/src/shell/settings_posix.cpp \${CMAKE_SOURCE_DIR}/src/shell/input_devices_posix.cpp
      \${CMAKE_SOURCE_DIR}/src/shell/sound_ring_posix.cpp)
  add_executable(mdrun $sources mdrun_win32.cpp \${stand_ins})
else()
  add_executable(mdrun $sources mdrun_posix.cpp)
endif()
target_compile_options(mdrun PRIVATE \${DRAVIK_CXX_FLAGS})
target_link_libraries(mdrun PRIVATE dravik_core)
EOF
fi
cmake -S "$dir/src" -B "$dir/build/win32" -DCMAKE_TOOLCHAIN_FILE="$dir/src/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DDRAVIK_SHARED_DIR="$shared" >/dev/null
cmake --build "$dir/build/win32" -j "$jobs" --target mdrun
cmake -S "$dir/src" -B "$dir/build/native" -DCMAKE_BUILD_TYPE=Release -DDRAVIK_SHARED_DIR="$shared" >/dev/null
cmake --build "$dir/build/native" -j "$jobs" --target mdrun
echo "A side of $commit: $dir/build"
