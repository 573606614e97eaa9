#!/usr/bin/env bash
# Sets the machine up, builds both trees and runs every test.
set -e
top=$(cd "$(dirname "$0")" && pwd)
source "$top/scripts/setup.sh"
"$top/scripts/build.sh" all
cd "$top/build/native"
ctest --output-on-failure -j "${DRAVIK_JOBS:-$(nproc)}" --timeout 900
