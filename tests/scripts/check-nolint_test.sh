#!/usr/bin/env bash
# scripts/check-nolint refuses a suppression that names no check (bare or by a wildcard) or gives no
# reason, wherever it stands, also one written inside another's reason, and takes one that names its
# checks and its reason.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/engine" "$scratch/game/world"

good='int a = 0;  // NOLINT(bugprone-narrowing-conversions): the value fits
// NOLINTNEXTLINE(performance-unnecessary-value-param,readability-identifier-length): kept as called
void f(int x) {}
// NOLINTBEGIN(bugprone-branch-clone): one branch for each reason
// NOLINTEND(bugprone-branch-clone)
int c = 0;  // NOLINT(bugprone-narrowing-conversions): fits; NOLINT(bugprone-branch-clone): kept'
printf '%s\n' "$good" >"$scratch/engine/Good.cpp"
if ! out="$("$top/scripts/check-nolint" "$scratch" 2>&1)"; then
  printf 'check-nolint refused well-formed suppressions:\n%s\n' "$out"
  exit 1
fi

# each: the line planted in game/world/Planted.h, and what it lacks
bad=(
  'std::string b = std::move(a);  // NOLINT|no check and no reason'
  'std::string b = std::move(a);  // NOLINT(bugprone-use-after-move)|no reason'
  'std::string b = std::move(a);  // NOLINT(bugprone-use-after-move):|an empty reason'
  '// NOLINTNEXTLINE|a next-line suppression of every check'
  '// NOLINTNEXTLINE(bugprone-use-after-move) the reason without its colon|no colon before the reason'
  '// NOLINTBEGIN: a reason|a block of every check'
  '// NOLINTEND|the end of a block of every check'
  '// NOLINTNEXTLINE(*): a reason|a wildcard for every check'
  'std::string b = std::move(a);  // NOLINT(*): a reason|a wildcard for every check on its line'
  '// NOLINTBEGIN(bugprone-*): a reason|a wildcard for a group of checks'
  'std::string b = std::move(a);  // NOLINT(bugprone-use-after-move): moved, see NOLINT|a bare NOLINT inside its reason'
  '// NOLINTNEXTLINE(bugprone-use-after-move): as NOLINTNEXTLINE below|a bare next-line suppression inside its reason'
)
failed=0
for plant in "${bad[@]}"; do
  line="${plant%|*}" what="${plant##*|}"
  printf '%s\n' "$line" >"$scratch/game/world/Planted.h"
  if out="$("$top/scripts/check-nolint" "$scratch" 2>&1)"; then
    echo "check-nolint passed a suppression with $what: $line"
    failed=1
  elif ! grep -q -F "game/world/Planted.h:1:" <<<"$out" || grep -q -F "Good.cpp" <<<"$out"; then
    printf 'check-nolint did not name just the planted line (%s):\n%s\n' "$what" "$out"
    failed=1
  fi
done
exit "$failed"
