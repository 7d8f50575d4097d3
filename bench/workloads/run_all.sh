#!/usr/bin/env bash
# Runs every frame workload at the sizes its document lists, through the
# runtime and as the hand-written loops, and prints engine / baseline per
# workload, size and baseline (patrol has two: one sharing the runtime's
# math, one with its own; timers too: a binary heap, and a bare wheel of
# frame slots whose fired count is not compared). Fails when a pair's checks disagree (patrol positions
# beyond 0.05, any other check at all).
#
# Each side runs `runs` times and the fastest counts: at the small sizes the
# whole measurement is a millisecond or two, and one preemption by another
# process would otherwise decide the ratio.
#
# Usage: run_all.sh PATH/TO/bench_workloads [frames] [warmup] [runs]
set -euo pipefail

if [[ $# -lt 1 || ! -x $1 ]]; then
  echo "usage: $0 PATH/TO/bench_workloads [frames=2000] [warmup=240] [runs=3]" >&2
  exit 2
fi
program=$1
frames=${2:-2000}
warmup=${3:-240}
runs=${4:-3}
exec 3>&1  # every RESULT line reaches the output, not only the fastest

field() {  # field NAME RESULT-LINE
  sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"
}

fastest() {  # fastest WORKLOAD N: the RESULT line of the quickest of `runs` runs
  local best="" line
  for ((r = 0; r < runs; r++)); do
    line=$("$program" "$1" "$2" "$frames" "$warmup") || { echo "$0: $1 $2 failed" >&2; exit 1; }
    echo "$line" >&3
    if [[ -z $best ]] || awk -v a="$(field per_frame_us "$line")" -v b="$(field per_frame_us "$best")" \
        'BEGIN { exit !(a < b) }'; then
      best=$line
    fi
  done
  echo "$best"
}

status=0
summary=()
declare -A engines=()  # the engine's fastest line per workload and size, run once for both baselines
run_pair() {  # run_pair WORKLOAD N [BASELINE-SUFFIX]
  local w=$1 n=$2 suffix=${3:-} engine baseline e b ratio verdict=ok
  if [[ -z ${engines[$w/$n]:-} ]]; then engines[$w/$n]=$(fastest "$w" "$n"); fi
  engine=${engines[$w/$n]}
  baseline=$(fastest "baseline-$w$suffix" "$n")
  e=$(field per_frame_us "$engine")
  b=$(field per_frame_us "$baseline")
  ratio=$(awk -v e="$e" -v b="$b" 'BEGIN { if (b > 0) printf "%.2f", e / b; else print "inf" }')
  case $w in
    patrol)
      if ! awk -v a="$(field chk_pos "$engine")" -v c="$(field chk_pos "$baseline")" \
          'BEGIN { d = a - c; exit !(d <= 0.05 && d >= -0.05) }' ||
         [[ $(field chk_wp "$engine") != "$(field chk_wp "$baseline")" ]]; then
        verdict=MISMATCH
      fi ;;
    timers)
      if [[ -n $suffix ]]; then
        verdict=not-compared  # a bare wheel fires in frame steps, unordered
      elif [[ $(field fired "$engine") != "$(field fired "$baseline")" ]]; then
        verdict=MISMATCH
      fi ;;
  esac
  [[ $verdict != MISMATCH ]] || status=1
  summary+=("$(printf 'RATIO w=%s n=%s baseline=%s engine_us=%s baseline_us=%s ratio=%s checks=%s' \
    "$w" "$n" "$(field engine "$baseline")" "$e" "$b" "$ratio" "$verdict")")
}

for n in 100 1000 10000; do run_pair empty "$n"; done
for n in 100 1000 10000; do run_pair patrol "$n"; run_pair patrol "$n" -plain; done
for n in 1000 10000 100000; do run_pair timers "$n"; run_pair timers "$n" -wheel; done
echo
printf '%s\n' "${summary[@]}"
exit $status
