#!/usr/bin/env bash
# Checks the instruction guard itself on the real programs: budgets set to what they measure
# now pass, and the same budgets 3.5% lower (our code doing 3.5% more work than its budget)
# fail on every row. A margin taken on the whole count, the no-op's share included, would let
# that regression pass.
# 3.5% rather than just over the margin: the start-up line prints the clock, whose digits move a
# count by a few dozen instructions from one run to the next.
#
#   bench/instruction_guard_test.sh BUDGET-FILE NAME=PATH...
#
# Exits 77 (reported as skipped) when the guard cannot measure on this machine.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
budgets=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cp "$budgets" "$scratch/measured.txt"
status=0
WAVECAST_UPDATE_BUDGET=1 "$here/instruction_guard.sh" "$scratch/measured.txt" "$@" \
  >"$scratch/update.log" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$scratch/update.log"
  exit "$status"
fi

rows=$(grep -cv '^#\|^$' "$scratch/measured.txt")
"$here/instruction_guard.sh" "$scratch/measured.txt" "$@" >"$scratch/pass.log" || {
  echo "FAIL  budgets equal to the measured counts do not pass:"
  cat "$scratch/pass.log"
  exit 1
}
awk '/^#/ || NF == 0 { print; next } { $1 = int($1 / 1.035); print }' \
  "$scratch/measured.txt" >"$scratch/lower.txt"
status=0
"$here/instruction_guard.sh" "$scratch/lower.txt" "$@" >"$scratch/lower.log" || status=$?
failures=$(grep -c '^FAIL' "$scratch/lower.log" || true)
if [ "$status" -ne 1 ] || [ "$failures" -ne "$rows" ]; then
  echo "FAIL  a 3.5% regression of each of $rows rows: status $status, $failures rows failed:"
  cat "$scratch/lower.log"
  exit 1
fi
echo "ok    $rows rows pass at their measured counts and fail 3.5% over them"
