#!/usr/bin/env bash
# One chunk of long local fuzzing: runs a target from the fuzz preset's build for a number of
# minutes in parallel jobs, on a corpus in fuzz/long/<target> (git-ignored) that the next chunk
# starts from. Findings land in fuzz/long/artifacts/. CPU time spent is appended to
# fuzz/long/hours.log.
#   fuzz/fuzz_long.sh <target> <minutes> [jobs] [build-dir]
#   fuzz/fuzz_long.sh run 30 2 build/fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
target=$1 minutes=$2 jobs=${3:-1} build=$(realpath "${4:-build/fuzz}")
corpus=fuzz/long/$target
mkdir -p "$corpus" fuzz/long/artifacts fuzz/long/logs
# The first chunk starts from the seeds and the committed corpus.
if [ -z "$(ls -A "$corpus")" ]; then
  python3 fuzz/seeds.py
  # A target whose inputs are not command lines (config) has no seeds, only its corpus.
  [ -d fuzz/seeds/"$target" ] && cp fuzz/seeds/"$target"/* "$corpus"/
  [ -d fuzz/corpus/"$target" ] && cp fuzz/corpus/"$target"/* "$corpus"/
fi
# A target with words of its own has fuzz/<target>.dict; the others splice command-line words.
dict=$root/fuzz/words.dict
[ -f fuzz/"$target".dict ] && dict=$root/fuzz/$target.dict
start=$(date +%s)
# Parallel jobs write their logs (fuzz-<n>.log) into the current folder.
logs=$root/fuzz/long/logs/$target-$start
mkdir -p "$logs"
# In its own session: when the parallel jobs end, libFuzzer kills its whole process group.
(cd "$logs" && setsid --wait nice -n 10 "$build/fuzz/${target}_fuzz" -max_total_time=$((minutes * 60)) \
  -timeout=10 -rss_limit_mb=2048 -max_len=4096 -jobs="$jobs" -workers="$jobs" \
  -dict="$dict" \
  -artifact_prefix="$root"/fuzz/long/artifacts/"$target"- "$root/$corpus" \
  >"$logs"/main.log 2>&1) || status=$?
# Each job is one single-threaded process, so the seconds its log reports are CPU seconds.
cpu=$(cat "$logs"/fuzz-*.log | sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' |
  awk '{ s += $1 } END { print s + 0 }')
echo "$target $(date -d @"$start" -Is) jobs=$jobs cpu_seconds=$cpu status=${status:-0}" \
  >>fuzz/long/hours.log
exit "${status:-0}"
