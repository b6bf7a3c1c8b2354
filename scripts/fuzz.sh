#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS [HARNESS...]]
# Builds the libFuzzer harnesses of fuzz/ (clang, AddressSanitizer and UBSan) in build/fuzz
# and runs each for SECONDS seconds (60 by default), starting from its seed corpus in
# fuzz/corpus/<harness>/; every harness unless some are named. New inputs go to
# build/fuzz/corpus/<harness>/, findings to build/fuzz/findings/<harness>/. With SECONDS = 0
# each harness only runs its seeds.
# FUZZ_JOBS harnesses run at once (1 by default). Exits non-zero when any harness failed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
harnesses=${*:-$(cd fuzz/corpus && ls)}
parallel=${FUZZ_JOBS:-1}
build=build/fuzz

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Optimised lightly with line tables only: quick to build, readable stacks.
cmake -S . -B "$build" -G Ninja -DVNT_FUZZ=ON -DVNT_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Fuzz \
  -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang "${launcher[@]}" >/dev/null
targets=()
for name in $harnesses; do
  targets+=("fuzz_$name")
done
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs one harness; its output goes to build/fuzz/logs/<harness>.log.
run() {
  local name=$1
  local seeds=fuzz/corpus/$name corpus=$build/corpus/$name findings=$build/findings/$name
  mkdir -p "$corpus" "$findings" "$build/logs"
  # Inputs up to 16 KiB from the start: deep nesting and long runs need length.
  local options=(-rss_limit_mb=2048 -timeout=10 -max_len=16384 -len_control=0 -artifact_prefix="$findings/"
                 -print_final_stats=1)
  if [ "$seconds" -eq 0 ]; then
    options+=(-runs=0)
  else
    options+=(-max_total_time="$seconds")
  fi
  if "$build/fuzz/fuzz_$name" "${options[@]}" "$corpus" "$seeds" >"$build/logs/$name.log" 2>&1; then
    echo "fuzz_$name: $(grep -aE '^stat::number_of_executed_units' "$build/logs/$name.log" | awk '{print $2}') runs, $(grep -aE '#[0-9]+[[:space:]]+(DONE|INITED)' "$build/logs/$name.log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+'), no finding"
  else
    echo "fuzz_$name: FAILED, see $build/logs/$name.log and $findings/"
    tail -40 "$build/logs/$name.log"
    return 1
  fi
}

failed=0
running=0
for name in $harnesses; do
  run "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
