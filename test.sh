#!/usr/bin/env bash
# Sets the machine up, builds both trees and the sanitizer tree, and runs every test.
set -e
top=$(cd "$(dirname "$0")" && pwd)
source "$top/scripts/setup.sh"
"$top/scripts/build.sh" all
"$top/scripts/build.sh" sanitize
jobs=${DRAVIK_JOBS:-$(nproc)}
# Both trees' cases run even when the first has failures.
status=0
(cd "$top/build/native" && ctest --output-on-failure -j "$jobs" --timeout 900) || status=1
(cd "$top/build/sanitize" && ctest --output-on-failure -j "$jobs" --timeout 900 -L sanitized) || status=1
exit $status
