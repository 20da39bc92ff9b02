#!/usr/bin/env bash
# The CI guard on start-up work: runs each command line of the budget file under callgrind and
# fails when one retires more user-space instructions over the C no-op reference than its
# budget allows, plus the margin. The no-op (bench/reference/noop.c, built statically here) is
# measured in the same run, so what the C library and the compiler cost every process, and
# what an upgrade of either changes there, is not charged to our code. Counts are
# deterministic for a given binary, C library and processor, in the environment pinned here
# (nothing but TZ, set to a fixed rule so that no zone file is read).
#
#   bench/instruction_guard.sh BUDGET-FILE NAME=PATH...
#
# Each NAME=PATH gives the program that the budget rows naming NAME run; a row whose program is
# not given fails. Every run starts in a fresh working folder, holding a copy of the files of
# bench/guard_files/NAME/ when that folder exists.
#
# Exits 77 (reported as skipped) when valgrind or a C compiler with static glibc is missing.
# With WAVECAST_UPDATE_BUDGET=1 it writes the measured excess counts into the budget file
# instead of checking them; review the diff.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUDGET-FILE NAME=PATH..." >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
budgets=$1
shift
declare -A programs
for given in "$@"; do
  programs[${given%%=*}]=$(realpath "${given#*=}")
done
# Percent of a row's budget that it may exceed and still pass. The budget is our code's own
# cost, so this is 3% of what our code does, whatever the C library's start-up costs.
margin=3

if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed; the instruction budget is not checked"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! "${CC:-cc}" -O2 -static -o "$scratch/noop" "$here/reference/noop.c" 2>"$scratch/cc.log"; then
  echo "no C compiler with static glibc (${CC:-cc}); the instruction budget is not checked"
  cat "$scratch/cc.log"
  exit 77
fi

# Instructions of one run of PROGRAM ARGS... in a fresh working folder for NAME.
count() {
  local name=$1
  shift
  local folder
  folder=$(mktemp -d "$scratch/run.XXXXXX")
  if [ -d "$here/guard_files/$name" ]; then cp -R "$here/guard_files/$name/." "$folder"; fi
  (cd "$folder" && env -i TZ=UTC0 valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$@" 2>&1 >/dev/null | awk '/Collected :/ { print $NF }')
}

noop=$(count noop "$scratch/noop")
if [ -z "$noop" ]; then
  echo "FAIL  the no-op reference: callgrind reported no count"
  exit 1
fi
echo "      no-op reference: $noop instructions; budgets are the excess over it"

failed=0
updated=$scratch/updated
while IFS= read -r line; do
  read -r budget name words <<<"$line"
  case $budget in '' | '#'*)
    echo "$line" >>"$updated"
    continue
    ;;
  esac
  if [ -z "${programs[$name]:-}" ]; then
    echo "FAIL  $name $words: no path given for $name"
    echo "$line" >>"$updated"
    failed=1
    continue
  fi
  eval "args=($words)"
  total=$(count "$name" "${programs[$name]}" "${args[@]}")
  if [ -z "$total" ]; then
    echo "FAIL  $name $words: callgrind reported no count"
    echo "$line" >>"$updated"
    failed=1
    continue
  fi
  excess=$((total - noop))
  echo "$excess $name $words" >>"$updated"
  limit=$((budget + budget * margin / 100))
  if ((excess > limit)); then
    echo "FAIL  $name $words: $excess instructions over the no-op, budget $budget" \
      "(+$margin% = $limit)"
    failed=1
  elif ((excess * 100 < budget * 95)); then
    echo "ok    $name $words: $excess instructions over the no-op, budget $budget:" \
      "more than 5% under; lower the budget in the change that earned it"
  else
    echo "ok    $name $words: $excess instructions over the no-op, budget $budget"
  fi
done <"$budgets"
if [ "${WAVECAST_UPDATE_BUDGET:-}" = 1 ]; then
  cp "$updated" "$budgets"
  echo "budget file rewritten with the measured counts: $budgets"
  exit 0
fi
exit $failed
