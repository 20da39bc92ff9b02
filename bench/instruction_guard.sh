#!/usr/bin/env bash
# The CI guard on start-up work: runs each command line of the budget file under callgrind and
# fails when one retires more user-space instructions than its budget allows, plus the margin.
# Counts are deterministic for a given binary, C library and processor, in the environment
# pinned here (nothing but TZ, set to a fixed rule so that no zone file is read).
#
#   bench/instruction_guard.sh PATH-TO-WAVECAST BUDGET-FILE
#
# Exits 77 (reported as skipped) when valgrind is missing. With WAVECAST_UPDATE_BUDGET=1 it
# writes the measured counts into the budget file instead of checking them; review the diff.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 PATH-TO-WAVECAST BUDGET-FILE" >&2
  exit 2
fi
wavecast=$1
budgets=$2
# Percent over the budget that still passes: counts move a little between processors, as the
# C library picks its string routines by CPU feature.
margin=3

if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed; the instruction budget is not checked"
  exit 77
fi

failed=0
updated=$(mktemp)
trap 'rm -f "$updated"' EXIT
while IFS= read -r line; do
  read -r budget words <<<"$line"
  case $budget in '' | '#'*)
    echo "$line" >>"$updated"
    continue
    ;;
  esac
  eval "args=($words)"
  count=$(env -i TZ=UTC0 valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$wavecast" "${args[@]}" 2>&1 >/dev/null | awk '/Collected :/ { print $NF }')
  if [ -z "$count" ]; then
    echo "FAIL  wavecast $words: callgrind reported no count"
    failed=1
    continue
  fi
  echo "$count $words" >>"$updated"
  limit=$((budget + budget * margin / 100))
  if ((count > limit)); then
    echo "FAIL  wavecast $words: $count instructions, budget $budget (+$margin% = $limit)"
    failed=1
  elif ((count * 100 < budget * 95)); then
    echo "ok    wavecast $words: $count instructions, budget $budget: more than 5% under;" \
      "lower the budget in the change that earned it"
  else
    echo "ok    wavecast $words: $count instructions, budget $budget"
  fi
done <"$budgets"
if [ "${WAVECAST_UPDATE_BUDGET:-}" = 1 ]; then
  cp "$updated" "$budgets"
  echo "budget file rewritten with the measured counts: $budgets"
  exit 0
fi
exit $failed
