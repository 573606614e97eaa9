#!/usr/bin/env bash
# Configures and builds the native tree (tests, tools, benchmarks) and the Windows tree; or,
# on its own, the sanitizer tree: mdrun and the test programs its long runs take, built with
# clang under the address and undefined-behaviour sanitizers (ctest -L sanitized there).
# Usage: scripts/build.sh [native|win32|all|sanitize]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${DRAVIK_JOBS:-$(nproc)}
what=${1:-all}
if [ "$what" = all ] || [ "$what" = win32 ]; then
  cmake -S "$top" -B "$top/build/win32" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$top/build/win32" -j "$jobs"
fi
if [ "$what" = all ] || [ "$what" = native ]; then
  cmake -S "$top" -B "$top/build/native" -DCMAKE_BUILD_TYPE=Release \
    -DDRAVIK_EXE="$top/build/win32/Dravik.exe" >/dev/null
  cmake --build "$top/build/native" -j "$jobs"
fi
if [ "$what" = sanitize ]; then
  cmake -S "$top" -B "$top/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$top/build/sanitize" -j "$jobs" --target mdrun_sanitized_runs
fi
