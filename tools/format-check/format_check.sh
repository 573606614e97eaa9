#!/usr/bin/env bash
# The tree keeps one format: every tracked *.cpp and *.h under src/, tests/, tools/ and bench/
# must read as clang-format 14 writes it with the tree's .clang-format. Names each file that
# differs and fails; without clang-format 14 it says so and gives 77, which CTest counts as
# skipped, never as passed.
#   format_check.sh SOURCE_DIR        the check
#   format_check.sh --self-test DIR   the check on a small tree of its own in DIR
set -u
skip=77

find_formatter() {
  local c v
  for c in ${DRAVIK_CLANG_FORMAT:-} clang-format-14 clang-format; do
    command -v "$c" >/dev/null 2>&1 || continue
    v=$("$c" --version 2>/dev/null)
    [[ "$v" =~ version\ 14\. ]] && { echo "$c"; return 0; }
  done
  return 1
}

# The files to check, one a line: the tracked ones, or every one outside a git checkout.
sources() { # top
  if git -C "$1" rev-parse --show-toplevel >/dev/null 2>&1; then
    git -C "$1" ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' \
      'bench/*.cpp' 'bench/*.h'
  else
    echo "note: $1 is no git checkout: every source file is checked" >&2
    (cd "$1" && find src tests tools bench \( -name '*.cpp' -o -name '*.h' \) -type f 2>/dev/null | sort)
  fi
}

check() { # top
  local top=$1 formatter files out status named n
  formatter=$(find_formatter) || {
    echo "SKIP: clang-format 14 not found (scripts/setup.sh installs it): the format is not checked"
    return $skip
  }
  [ -f "$top/.clang-format" ] || { echo "FAIL: no .clang-format in $top"; return 1; }
  # Files deleted but not yet committed are left out.
  files=$(sources "$top" | (cd "$top" && while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done))
  [ -n "$files" ] || { echo "FAIL: no source files under $top"; return 1; }
  n=$(wc -l <<<"$files")
  # One run over every file, from the top, so each takes the tree's .clang-format and is named
  # as tracked; a file it would change gets a warning naming it.
  out=$(cd "$top" && xargs -d '\n' "$formatter" --dry-run --style=file --ferror-limit=1 2>&1 <<<"$files")
  status=$?
  named=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' <<<"$out" | sort -u)
  [ $status = 0 ] || { echo "FAIL: clang-format failed (status $status): $(grep -v '^ ' <<<"$out" | head -5)"; return 1; }
  if [ -n "$named" ]; then
    sed 's/^/differs from clang-format: /' <<<"$named"
    echo "FAIL: $(wc -l <<<"$named") of $n files differ from $("$formatter" --version | head -1); run clang-format -i on them"
    return 1
  fi
  echo "$n files as clang-format 14 writes them"
}

self_test() { # dir
  local d=$1/tree out status failed=0
  rm -rf "$d"
  mkdir -p "$d/src/a" "$d/tests"
  cp "$(dirname "$0")/../../.clang-format" "$d/" || { echo "FAIL: no .clang-format to copy"; return 1; }
  expect() { # what status pattern (a name the output holds, or !name it must not)
    local what=$1 want=$2 p
    shift 2
    out=$(check "$d"); status=$?
    [ $status = "$want" ] || { echo "FAIL [$what]: status $status, want $want: $out"; failed=1; return; }
    for p in "$@"; do
      if [[ "$p" == !* ]]; then
        ! grep -qF "${p#!}" <<<"$out" || { echo "FAIL [$what]: names ${p#!}: $out"; failed=1; }
      else
        grep -qF "$p" <<<"$out" || { echo "FAIL [$what]: does not name $p: $out"; failed=1; }
      fi
    done
  }
  find_formatter >/dev/null || { echo "SKIP: clang-format 14 not found: the check's self-test does not run"; return $skip; }
  git -C "$d" init -q || { echo "FAIL: git init"; return 1; }
  expect "empty tree" 1 "no source files"
  printf 'int F() { return 1; }\n' >"$d/src/a/good.cpp"
  printf 'int  G( ) {return 2;}\n' >"$d/src/a/bad.h"
  printf 'int   H(){return 3;}\n' >"$d/tests/bad_test.cpp"
  printf 'int   Scratch(){return 4;}\n' >"$d/src/a/scratch.cpp"  # not tracked: not checked
  printf 'int   Notes(){return 5;}\n' >"$d/notes.cpp"             # outside the four folders
  git -C "$d" add src/a/good.cpp src/a/bad.h tests/bad_test.cpp notes.cpp
  expect "badly formatted files" 1 src/a/bad.h tests/bad_test.cpp "2 of 3 files" '!good.cpp' '!scratch.cpp' \
    '!notes.cpp'
  printf 'int G() { return 2; }\n' >"$d/src/a/bad.h"
  printf 'int H() { return 3; }\n' >"$d/tests/bad_test.cpp"
  expect "formatted files" 0 "3 files as clang-format 14 writes them"
  printf 'int F() { return 1; }\n\n\n' >"$d/src/a/good.cpp"  # blank lines at the end
  expect "blank lines at the end" 1 src/a/good.cpp "1 of 3 files"
  printf 'int F() { return 1; }\n' >"$d/src/a/good.cpp"
  mv "$d/.clang-format" "$d/clang-format.off"
  expect "no .clang-format" 1 "no .clang-format"
  [ $failed = 0 ] && echo "self-test passed"
  return $failed
}

if [ "${1:-}" = --self-test ]; then
  self_test "${2:?usage: format_check.sh --self-test DIR}"
else
  check "${1:?usage: format_check.sh SOURCE_DIR}"
fi
