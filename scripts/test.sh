#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test; then runs the threaded core's tests again
# in a ThreadSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  bash scripts/setup.sh
elif command -v sudo >/dev/null 2>&1; then
  sudo bash scripts/setup.sh
fi

jobs=$(nproc)
# Builds go through ccache when it is there; the base folder and the unhashed folder let a
# clone in another folder hit the same cache.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  ccache --max-size=20G >/dev/null 2>&1 || true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNT_SANITIZE=address -DVNT_BENCHMARKS=OFF "${launcher[@]}"
cmake --build build/asan -j "$jobs"
bash scripts/run-tests.sh build/asan -j "$jobs"

# The fuzz harnesses of the platform's parsers on their seed corpora, so that the same
# inputs pass every time (clang, AddressSanitizer and UBSan); scripts/fuzz.sh SECONDS runs
# every harness for longer.
FUZZ_JOBS="$jobs" FUZZ_BUILD_JOBS="$jobs" bash scripts/fuzz.sh 0 keyed_archive url html_import vcard web_document \
  log_file_name bus_open file_link_url

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNT_SANITIZE=thread -DVNT_BENCHMARKS=OFF "${launcher[@]}"
cmake --build build/tsan -j "$jobs" --target threaded_tests
bash scripts/run-tests.sh build/tsan -j "$jobs" -L threaded
