#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (in build-fuzz/) and runs
# each of them for SECONDS (default 60), all at once, one process each.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     TARGET: scene catalogue script picture prefs
# What a run finds is written to build-fuzz/findings/TARGET/; inputs that
# reached new code are kept in build-fuzz/corpus/TARGET/ for the next run.
# Exit code 1 when any target found something. See docs/fuzzing.md.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene catalogue script picture prefs)

bash scripts/install-deps.sh
build=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCOVERT_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

# Seeds: the committed corpus first after the working one, then what the
# repository already holds of each kind of input.
seeds() {
  case "$1" in
    scene) echo fuzz/corpus/scene assets/scenes assets/resources ;;
    catalogue) echo fuzz/corpus/catalogue tests/scripts/services/data tests/data/jsontestsuite ;;
    script) echo fuzz/corpus/script tests/scripts tests/support/scripts ;;
    picture) echo fuzz/corpus/picture tests/data/pngsuite ;;
    prefs) echo fuzz/corpus/prefs ;;
    *) echo "unknown fuzz target: $1" >&2; exit 2 ;;
  esac
}
dict() {
  case "$1" in
    scene) echo -dict=fuzz/dict/scene.dict ;;
    script) echo -dict=fuzz/dict/script.dict ;;
  esac
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  # shellcheck disable=SC2046
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t/" $(dict "$t") "$build/corpus/$t" $(seeds "$t") \
    >"$build/findings/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  log="$build/findings/$t.log"
  if wait "${pids[$i]}"; then status=ok; else status=FINDING; failed=1; fi
  # libFuzzer's last status line: executions, coverage (cov) and features (ft).
  last=$(grep -a -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(grep -a -E '^stat::number_of_executed_units:' "$log" | awk '{print $2}' | tail -n 1 || true)
  printf '%-10s %-8s runs=%s  %s\n' "$t" "$status" "${runs:-?}" "$(echo "$last" | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)"
  if [ "$status" != ok ]; then
    grep -a -E 'ERROR|SUMMARY|fuzz finding|runtime error|Test unit written' "$log" | head -n 8 | sed 's/^/    /'
  fi
done
exit "$failed"
