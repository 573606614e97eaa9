#!/usr/bin/env bash
# One machine's test program through an mdrun built with the address and undefined-behaviour
# sanitizers: a long run with rendering skipped, so that a counter that drifts a little each
# frame reaches its limit, then a short run with every frame converted for presenting, saved
# and loaded again. Any sanitizer report ends the run and fails the case.
# Arguments: mdrun, the long run's frames, then mdrun's arguments for the program. An
# argument DISCS/NAME names a disc of tools/outputs/make_discs.py, made for the run.
set -u
mdrun=$1 frames=$2
shift 2
top=$(cd "$(dirname "$0")/../../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$mdrun" ] || fail "no mdrun at $mdrun"
# A runner without the sanitizers would pass every case and prove nothing.
symbols=$(nm "$mdrun" 2>/dev/null)
grep -q ' __asan_init$' <<<"$symbols" || fail "$mdrun is not built with the address sanitizer"
grep -q ' __ubsan_handle_' <<<"$symbols" || fail "$mdrun is not built with the undefined-behaviour sanitizer"
[ "$frames" -ge 1 ] 2>/dev/null || fail "not a frame count: $frames"
[ $# -gt 0 ] || fail "no program given"
args=()
for a in "$@"; do
    case $a in
    DISCS/*)
        if [ ! -d "$dir/discs" ]; then
            mkdir "$dir/discs" && python3 "$top/tools/outputs/make_discs.py" "$dir/discs" ||
                fail "cannot make the discs"
        fi
        a=$dir/discs/${a#DISCS/}
        ;;
    esac
    case $a in /*) [ -s "$a" ] || fail "$a is missing or empty" ;; esac
    args+=("$a")
done
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Each run must end with its report line and without a sanitizer's.
run() {
    local what=$1 want=$2
    shift 2
    local start=$SECONDS
    "$mdrun" "${args[@]}" "$@" >"$dir/out" 2>"$dir/err"
    local status=$?
    if grep -q -e 'runtime error:' -e 'Sanitizer' "$dir/err" || [ $status -ne 0 ]; then
        sed -n '1,40p' "$dir/err"
        fail "$what exited $status"
    fi
    grep -q "^mdrun: $want frames in " "$dir/err" || { cat "$dir/err"; fail "$what did not run its $want frames"; }
    echo "$what: $want frames in $((SECONDS - start)) s"
}
run "long run" "$frames" --frames "$frames" --skip-render
run "presented run" 300 --frames 300 --frame-hashes --png "$dir/last.png" --convert-mode 3 --raw "$dir/last.raw" \
    --shot "$dir/last.bmp" --save-state "$dir/state"
for f in last.png last.raw last.bmp state; do [ -s "$dir/$f" ] || fail "the presented run wrote no $f"; done
run "resumed run" 60 --frames 60 --load-state "$dir/state" --frame-hashes
echo "sanitized run: passed"
