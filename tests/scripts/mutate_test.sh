#!/usr/bin/env bash
# scripts/mutate reports the change no test catches and keeps quiet about the one a test catches,
# tells apart two changes of one line by their columns, and runs no more jobs at once than -j says.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
fixture="$here/mutate-fixture"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

listed="$("$top/scripts/mutate" --list --root "$fixture" "$fixture/calc.cpp" 2>/dev/null)"
expected_list="calc.cpp:5:12: 7 -> 8
calc.cpp:5:12: 7 -> 6
calc.cpp:10:12: 40 -> 41
calc.cpp:10:12: 40 -> 39
calc.cpp:15:12: 1 -> 2
calc.cpp:15:12: 1 -> 0
calc.cpp:15:14: + -> -
calc.cpp:15:16: 1 -> 2
calc.cpp:15:16: 1 -> 0"
if [ "$listed" != "$expected_list" ]; then
  printf 'mutate --list printed:\n%s\nexpected:\n%s\n' "$listed" "$expected_list"
  exit 1
fi

# --skip leaves out what a list names (here as -v writes it), --only keeps just that; a line without
# its column (as older lists were written) names every change of the line that prints so.
printf '  [caught] calc.cpp:5:12: 7 -> 6\ncalc.cpp:10: 40 -> 41\ncalc.cpp:15:16: 1 -> 2\n3 changes: 1 caught\n' \
  >"$scratch/tried"
skipped="$("$top/scripts/mutate" --list --skip "$scratch/tried" --root "$fixture" "$fixture/calc.cpp" 2>/dev/null)"
only="$("$top/scripts/mutate" --list --only "$scratch/tried" --root "$fixture" "$fixture/calc.cpp" 2>/dev/null)"
if [ "$skipped" != $'calc.cpp:5:12: 7 -> 8\ncalc.cpp:10:12: 40 -> 39\ncalc.cpp:15:12: 1 -> 2\ncalc.cpp:15:12: 1 -> 0\ncalc.cpp:15:14: + -> -\ncalc.cpp:15:16: 1 -> 0' ] ||
  [ "$only" != $'calc.cpp:5:12: 7 -> 6\ncalc.cpp:10:12: 40 -> 41\ncalc.cpp:15:16: 1 -> 2' ]; then
  printf 'mutate --skip printed:\n%s\n--only printed:\n%s\n' "$skipped" "$only"
  exit 1
fi

# The builds and tests run through stand-ins for cmake and ctest that write down each call's -j.
mkdir -p "$scratch/bin"
for tool in cmake ctest; do
  real="$(command -v "$tool")"
  printf '#!/usr/bin/env bash\nprintf "%%s\\n" "%s $*" >>"%s/calls"\nexec "%s" "$@"\n' \
    "$tool" "$scratch" "$real" >"$scratch/bin/$tool"
  chmod +x "$scratch/bin/$tool"
done
reported="$(PATH="$scratch/bin:$PATH" "$top/scripts/mutate" --root "$fixture" --scratch "$scratch" -j 2 --copies 2 \
  "$fixture/calc.cpp" 2>/dev/null)"
expected="calc.cpp:10:12: 40 -> 41
calc.cpp:10:12: 40 -> 39"
if [ "$(sort <<<"$reported")" != "$(sort <<<"$expected")" ]; then
  printf 'mutate reported:\n%s\nexpected:\n%s\n' "$reported" "$expected"
  exit 1
fi
# Two copies under -j 2: each builds and tests one job at a time, so the two never run more than two.
jobs="$(grep -E '^(cmake --build|ctest) ' "$scratch/calls" | sed -n 's/.* -j \([0-9]*\).*/\1/p' | sort -u)"
if [ "$jobs" != 1 ] || [ ! -d "$scratch/copy1" ]; then
  printf 'mutate -j 2 --copies 2 ran its copies with -j %s:\n' "$jobs"
  cat "$scratch/calls"
  exit 1
fi
# The copies are left as the tree is: the fixture's file was restored after each change.
cmp -s "$fixture/calc.cpp" "$scratch/copy0/tree/calc.cpp"
