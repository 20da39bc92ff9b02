#!/usr/bin/env bash
# Process-level benchmark: wavecast side by side with statically linked C programs that this
# script builds itself, in a minimal environment with TZ unset (so the zone file is read, as on
# a user's machine). Prints one Markdown table; it reports figures and asserts nothing.
#
#   bench/process_bench.sh PATH-TO-WAVECAST [ROUNDS] [RUNS]
#
# With ROOMCTL naming the built example program roomctl (default: examples/roomctl/roomctl
# beside wavecast, when it is there), the table gains its rows; they run in a folder holding a
# one-line rooms.txt, as in the instruction guard.
#
# Needs a C compiler with static glibc, hyperfine and valgrind (Debian: gcc, hyperfine,
# valgrind). Times are medians over ROUNDS rounds (default 5) of RUNS runs each (default 300);
# the rounds alternate the order of the commands, so that a drifting machine favours none.
# Instructions are user-space instructions retired under callgrind; memory is the peak
# resident set size, the median over 21 runs.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 PATH-TO-WAVECAST [ROUNDS] [RUNS]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
wavecast_source=$(realpath "$1")
rounds=${2:-5}
runs=${3:-300}
for tool in hyperfine valgrind "${CC:-cc}" strip; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Each measured program is copied into the scratch folder the same way: how a file was written
# decides how the page cache holds it, and so how much of it a run maps (a no-op linked in
# place peaks about 100 KiB below its copy).
mkdir "$scratch/linked"
for program in noop answer answer_with_line; do
  "${CC:-cc}" -O2 -static -o "$scratch/linked/$program" "$here/reference/$program.c"
  cp "$scratch/linked/$program" "$scratch/$program"
done
"${CC:-cc}" -O2 -static -o "$scratch/peak_rss" "$here/peak_rss.c"
"${CC:-cc}" -O2 -static -o "$scratch/spawn_words" "$here/spawn_words.c"
# All programs run from the same folder, so path lengths and file systems are alike.
cp "$wavecast_source" "$scratch/wavecast"
w="$scratch/wavecast"
roomctl_source=${ROOMCTL:-$(dirname "$wavecast_source")/examples/roomctl/roomctl}
r=""
if [ -x "$roomctl_source" ]; then
  cp "$roomctl_source" "$scratch/roomctl"
  r="$scratch/roomctl"
  cp -R "$here/guard_files/roomctl/." "$scratch"
fi
# Every run starts in the scratch folder, where roomctl finds its rooms file.
cd "$scratch"

# The minimal environment: no TZ, nothing else a run could read.
run_env=(env -i PATH=/usr/bin:/bin)

# label | command line (hyperfine syntax, '' is an empty word) | reference label
rows=(
  "no-op|$scratch/noop|"
  "C answer|$scratch/answer|no-op"
  "C answer + start-up line|$scratch/answer_with_line|no-op"
  "__complete ''|$w __complete ''|C answer"
  "__complete completion ''|$w __complete completion ''|C answer"
  "__complete help c|$w __complete help c|C answer"
  "completion bash|$w completion bash|C answer"
  "version|$w version|C answer + start-up line"
  "--help|$w --help|C answer + start-up line"
)
if [ -n "$r" ]; then
  rows+=(
    "roomctl __complete rooms join ''|$r __complete rooms join ''|C answer"
    "roomctl __complete ''|$r __complete ''|C answer"
    "roomctl serve|$r serve|C answer"
  )
fi
# Goals, by label: the most a median may be over its reference, and the most instructions.
declare -A time_goal=(
  ["__complete ''"]=1.10 ["__complete completion ''"]=1.10 ["__complete help c"]=1.10
  ["completion bash"]=1.10 ["version"]=1.10 ["--help"]=1.10
  ["roomctl __complete rooms join ''"]=1.10 ["roomctl __complete ''"]=1.10
)
declare -A instruction_goal=(
  ["__complete ''"]=50000 ["__complete completion ''"]=50000 ["__complete help c"]=50000
  ["roomctl __complete rooms join ''"]=60000
)
memory_goal=1.30
size_goal=1.50

# Growth: completion requests with many typed words, and with one word of the longest length
# the kernel passes (128 KiB less the terminating byte), each against a tenth as much.
# label | spawn_words arguments | base label (the same request without the added words)
growth=(
  "base: __complete version ''|0 1 __complete version|"
  "10,000 words|10000 4 __complete version|base: __complete version ''"
  "100,000 words|100000 4 __complete version|base: __complete version ''"
  "base: __complete ''|0 1 __complete|"
  "one word of 13,107 bytes|1 13107 __complete|base: __complete ''"
  "one word of 131,071 bytes|1 131071 __complete|base: __complete ''"
)

commands=()
for row in "${rows[@]}"; do
  IFS='|' read -r _ line _ <<<"$row"
  commands+=("$line")
done
for row in "${growth[@]}"; do
  IFS='|' read -r _ shape _ <<<"$row"
  commands+=("$scratch/spawn_words $w $shape")
done

declare -A medians=()
for ((round = 0; round < rounds; ++round)); do
  ordered=("${commands[@]}")
  if ((round % 2 == 1)); then
    ordered=()
    for ((i = ${#commands[@]} - 1; i >= 0; --i)); do ordered+=("${commands[i]}"); done
  fi
  "${run_env[@]}" "$(command -v hyperfine)" -N --style none --warmup 20 --runs "$runs" \
    --export-csv "$scratch/round.csv" "${ordered[@]}" >/dev/null 2>&1
  # command,mean,stddev,median,... in seconds; no command line holds a comma.
  while IFS=, read -r command _ _ median _; do
    [ "$command" = command ] && continue
    medians["$command"]+="$median "
  done <"$scratch/round.csv"
done

# The median of the per-round medians, in milliseconds.
median_ms() {
  tr ' ' '\n' <<<"${medians[$1]}" | grep . | sort -g |
    awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                             printf "%.4f", m * 1000 }'
}

instructions() {
  "${run_env[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}

peak_kib() {
  for _ in $(seq 21); do "${run_env[@]}" "$scratch/peak_rss" "$@"; done | sort -n | sed -n 11p
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
within() { awk -v v="$1" -v g="$2" 'BEGIN { exit !(v <= g) }'; }

declare -A time_ms=()
declare -A rss=()
for row in "${rows[@]}"; do
  IFS='|' read -r label line _ <<<"$row"
  time_ms["$label"]=$(median_ms "$line")
  eval "words=($line)"
  rss["$label"]=$(peak_kib "${words[@]}")
done

echo "| command | median ms | × reference | × no-op | instructions | peak RSS KiB | RSS × no-op | goals |"
echo "|---|---:|---:|---:|---:|---:|---:|---|"
for row in "${rows[@]}"; do
  IFS='|' read -r label line reference <<<"$row"
  eval "words=($line)"
  t=${time_ms[$label]}
  count=$(instructions "${words[@]}")
  to_reference="–"
  verdicts=()
  if [ -n "$reference" ]; then
    to_reference=$(ratio "$t" "${time_ms[$reference]}")
    if [ -n "${time_goal[$label]:-}" ]; then
      within "$to_reference" "${time_goal[$label]}" && verdicts+=("time ok") ||
        verdicts+=("time over ${time_goal[$label]}×")
    fi
  fi
  if [ -n "${instruction_goal[$label]:-}" ]; then
    within "$count" "${instruction_goal[$label]}" && verdicts+=("instructions ok") ||
      verdicts+=("instructions over ${instruction_goal[$label]}")
  fi
  to_noop_rss=$(ratio "${rss[$label]}" "${rss[no-op]}")
  if [[ "$line" == "$w "* || ( -n "$r" && "$line" == "$r "* ) ]]; then
    within "$to_noop_rss" "$memory_goal" && verdicts+=("memory ok") ||
      verdicts+=("memory over ${memory_goal}×")
  fi
  label_text=$label
  [[ "$line" == "$w "* ]] && label_text="wavecast $label"
  verdict_text=$(IFS=,; echo "${verdicts[*]:-}" | sed 's/,/, /g')
  printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "\`$label_text\`" "$t" "$to_reference" \
    "$(ratio "$t" "${time_ms[no-op]}")" "$count" "${rss[$label]}" "$to_noop_rss" "$verdict_text"
done

strip -o "$scratch/wavecast.stripped" "$w"
strip -o "$scratch/noop.stripped" "$scratch/noop"
size=$(stat -c %s "$scratch/wavecast.stripped")
noop_size=$(stat -c %s "$scratch/noop.stripped")
size_ratio=$(ratio "$size" "$noop_size")
within "$size_ratio" "$size_goal" && size_verdict="size ok" || size_verdict="size over ${size_goal}×"
echo
echo "Stripped binary: wavecast $size bytes, no-op $noop_size bytes: $size_ratio× ($size_verdict)."
if [ -n "$r" ]; then
  strip -o "$scratch/roomctl.stripped" "$r"
  roomctl_size=$(stat -c %s "$scratch/roomctl.stripped")
  echo "Stripped roomctl: $roomctl_size bytes: $(ratio "$roomctl_size" "$noop_size")× the no-op."
fi
echo
echo "| growth | median ms | added ms | added per word or byte, µs | ratio to the tenth |"
echo "|---|---:|---:|---:|---:|"
declare -A per_unit=()  # base times by label
for row in "${growth[@]}"; do
  IFS='|' read -r label shape base <<<"$row"
  t=$(median_ms "$scratch/spawn_words $w $shape")
  if [ -z "$base" ]; then
    per_unit["$label"]=$t
    printf '| %s | %s | – | – | – |\n' "$label" "$t"
    continue
  fi
  base_t=${per_unit[$base]}
  read -r count length _ <<<"$shape"
  units=$count
  ((count == 1)) && units=$length
  added=$(awk -v a="$t" -v b="$base_t" 'BEGIN { printf "%.4f", a - b }')
  per=$(awk -v a="$added" -v u="$units" 'BEGIN { printf "%.5f", a * 1000 / u }')
  tenth="–"
  if [ -n "${previous_per:-}" ] && [ "${previous_base:-}" = "$base" ]; then
    tenth=$(ratio "$per" "$previous_per")
  fi
  previous_per=$per
  previous_base=$base
  printf '| %s | %s | %s | %s | %s |\n' "$label" "$t" "$added" "$per" "$tenth"
done
echo
echo "$(nproc) cores, $(uname -r), $(hyperfine --version), $(valgrind --version)," \
  "TZ unset, /etc/localtime -> $(readlink -f /etc/localtime 2>/dev/null || echo none)," \
  "$rounds rounds of $runs runs."
