#!/usr/bin/env bash
# scripts/mutate reports the change no test catches and keeps quiet about the one a test catches.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
fixture="$here/mutate-fixture"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

listed="$("$top/scripts/mutate" --list --root "$fixture" "$fixture/calc.cpp" 2>/dev/null)"
expected_list="calc.cpp:5: 7 -> 8
calc.cpp:5: 7 -> 6
calc.cpp:10: 40 -> 41
calc.cpp:10: 40 -> 39"
if [ "$listed" != "$expected_list" ]; then
  printf 'mutate --list printed:\n%s\nexpected:\n%s\n' "$listed" "$expected_list"
  exit 1
fi

# --skip leaves out what a list names (here as -v writes it), --only keeps just that.
printf '  [caught] calc.cpp:5: 7 -> 6\ncalc.cpp:10: 40 -> 41\n3 changes: 1 caught\n' >"$scratch/tried"
skipped="$("$top/scripts/mutate" --list --skip "$scratch/tried" --root "$fixture" "$fixture/calc.cpp" 2>/dev/null)"
only="$("$top/scripts/mutate" --list --only "$scratch/tried" --root "$fixture" "$fixture/calc.cpp" 2>/dev/null)"
if [ "$skipped" != $'calc.cpp:5: 7 -> 8\ncalc.cpp:10: 40 -> 39' ] ||
  [ "$only" != $'calc.cpp:5: 7 -> 6\ncalc.cpp:10: 40 -> 41' ]; then
  printf 'mutate --skip printed:\n%s\n--only printed:\n%s\n' "$skipped" "$only"
  exit 1
fi

reported="$("$top/scripts/mutate" --root "$fixture" --scratch "$scratch" -j 2 "$fixture/calc.cpp")"
expected="calc.cpp:10: 40 -> 41
calc.cpp:10: 40 -> 39"
if [ "$(sort <<<"$reported")" != "$(sort <<<"$expected")" ]; then
  printf 'mutate reported:\n%s\nexpected:\n%s\n' "$reported" "$expected"
  exit 1
fi
# The copies are left as the tree is: the fixture's file was restored after each change.
cmp -s "$fixture/calc.cpp" "$scratch/copy0/tree/calc.cpp"
