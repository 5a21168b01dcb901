#!/usr/bin/env bash
# scripts/floors read alike by every reader: in a copy of the tree, a folder nested in another floor's
# folder builds into the library of its own floor alone (CMake makes the same libraries as from the
# floors of the tree), and a malformed line is refused, with its line, by CMake, scripts/check-includes
# and scripts/check-floors-link, and each kind of malformed line by the reader they share.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/tree"
mkdir -p "$tree"
tar -C "$top" --exclude=./build --exclude='./build-*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
cp "$tree/scripts/floors" "$scratch/floors"

configure() {  # build folder name: configures the copy, the build's output in <name>.log
  cmake -S "$tree" -B "$scratch/$1" -G Ninja -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF >"$scratch/$1.log" 2>&1
}
libraries() {  # build folder name: each floor library's objects, one "library object" a line
  awk '$1 == "build" && $2 ~ /^lib.*\.a:$/ {
    library = substr($2, 4, length($2) - 6)
    for (k = 4; k <= NF && $k != "||"; k++) print library, $k
  }' "$scratch/$1/build.ninja" | grep -E "^($(awk '$2 != "-" { print $2 }' <<<"$floors" | paste -sd'|')) " | sort || true
}
failed=0
floors="$("$tree/scripts/floor-of")"

# game/ itself on the base floor: every folder of game/ that has a floor of its own is nested in it.
configure as-is
sed -i 's|^game_base: game/base$|game_base: game/base game|' "$tree/scripts/floors"
grep -q '^game_base: game/base game$' "$tree/scripts/floors"
configure nested
if [ "$(libraries nested)" != "$(libraries as-is)" ]; then
  echo "with game/ on the base floor, the floors' libraries hold other files:"
  diff <(libraries as-is) <(libraries nested) | head -20
  failed=1
fi
twice="$(libraries nested | awk '{ print $2 }' | sort | uniq -d)"
if [ -n "$twice" ]; then
  printf 'in two floors'"'"' libraries:\n%s\n' "$twice" | head -10
  failed=1
fi

# The programs' line without its colon: each reader names it.
sed 's|^-: tools tests bench main.cpp$|tools tests bench main.cpp|' "$scratch/floors" >"$tree/scripts/floors"
line="$(grep -n -x 'tools tests bench main.cpp' "$tree/scripts/floors" | cut -d: -f1)"
expect="scripts/floors:$line: \"tools tests bench main.cpp\" is no \"library: folders\" line"
configure colonless || true
readers=(
  "CMake|$(cat "$scratch/colonless.log")"
  "check-includes|$("$tree/scripts/check-includes" "$scratch/no-build" 2>&1 || true)"
  "check-floors-link|$("$tree/scripts/check-floors-link" "$scratch/no-build" 2>&1 || true)"
)
for reader in "${readers[@]}"; do
  if ! grep -q -F -- "$expect" <<<"${reader#*|}"; then
    printf '%s did not refuse the line without a colon (expected %s):\n%s\n' "${reader%%|*}" "$expect" "${reader#*|}"
    failed=1
  fi
done

# each: the line put in place of game_base's (line 3 of the floors below), and what the reader says
bad=(
  'game_base game/base|is no "library: folders" line'
  'game_base:|names no folder'
  'game_base: game/base engine|engine has a floor on line'
  'engine: game/base|the library engine is named on line'
  '-: game/base|only the last floor'
  'game_base: /game/base|/game/base is no path in the tree'
  'game_base: game/../../base|is no path in the tree'
)
printf 'platform: platform\nengine: engine\ngame_base: game/base\n-: tools\n' >"$scratch/small"
for plant in "${bad[@]}"; do
  row="${plant%|*}" what="${plant##*|}"
  sed "3s|.*|$row|" "$scratch/small" >"$tree/scripts/floors"
  if out="$("$tree/scripts/floor-of" 2>&1)"; then
    echo "scripts/floor-of took the line \"$row\""
    failed=1
  elif ! grep -q -F -- "scripts/floors:3: " <<<"$out" || ! grep -q -F -- "$what" <<<"$out"; then
    printf 'scripts/floor-of refused "%s" without saying "%s" of line 3:\n%s\n' "$row" "$what" "$out"
    failed=1
  fi
done
cp "$scratch/small" "$tree/scripts/floors"
if [ "$("$tree/scripts/floor-of" game/base/A.cpp game/basement/B.cpp tools/x/C.h platform)" != \
  $'3 game/base/A.cpp\n0 game/basement/B.cpp\n4 tools/x/C.h\n1 platform' ]; then
  echo "scripts/floor-of gave the wrong floors:"
  "$tree/scripts/floor-of" game/base/A.cpp game/basement/B.cpp tools/x/C.h platform
  failed=1
fi
exit "$failed"
