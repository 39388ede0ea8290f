#!/usr/bin/env bash
# Builds the tests and the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ (no benchmarks, no help books), runs every test
# there, then each fuzz target from its seed corpus for FUZZ_SECONDS (default 10).
#   FUZZ_SECONDS=600 scripts/sanitize.sh    the long fuzz runs
#   FUZZ_SECONDS=0 scripts/sanitize.sh      tests only
# Packages: scripts/setup.sh installs clang and its sanitizer runtimes.
set -euo pipefail
cd "$(dirname "$0")/.."
SKIP_BUILD=1 scripts/setup.sh

FUZZ_SECONDS="${FUZZ_SECONDS:-10}"
FUZZ_TARGETS=(xlsx formula cell_list script rules)
JOBS="${JOBS:-$(nproc)}"
# Line tables are enough for the reports' stack traces and cost far less to build than -g.
FLAGS="-O1 -gline-tables-only -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE= \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DORLIMET_BENCHMARKS=OFF -DORLIMET_HELP=OFF -DORLIMET_FUZZ=ON >/dev/null
cmake --build build-sanitize --parallel "$JOBS"

# Leaks of Qt's and fontconfig's process-lifetime caches are not ours to report.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# The kill test is about durability, not memory errors, and times its kills for an
# uninstrumented child; it runs in the normal test run.
ctest --test-dir build-sanitize --output-on-failure --timeout 900 -j "$JOBS" -E '^crash$'

if [ "$FUZZ_SECONDS" -gt 0 ]; then
  export ASAN_OPTIONS="abort_on_error=1:strict_string_checks=1"
  mkdir -p build-sanitize/fuzz-artifacts
  # The targets run side by side, FUZZ_JOBS at a time (all at once unless told): a short
  # run is about finding crashes fast, not about each target's share of the cores. A
  # failing one is reported with its log after all have run, so one run shows every failure.
  FUZZ_JOBS="${FUZZ_JOBS:-${#FUZZ_TARGETS[@]}}"
  run_fuzz() {
    local t="$1" work="build-sanitize/fuzz-work/$1"
    mkdir -p "$work"
    # A single input may take at most 10 s and the process 1.5 GB: a hostile input
    # that costs more is a failure like a crash.
    nice -n 19 "build-sanitize/fuzz/fuzz_$t" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=1536 \
      -print_final_stats=1 -artifact_prefix="build-sanitize/fuzz-artifacts/$t-" "$work" "fuzz/corpus/$t" \
      2>"build-sanitize/fuzz-$t.log"
  }
  failed=()
  pending=("${FUZZ_TARGETS[@]}")
  while [ ${#pending[@]} -gt 0 ]; do
    batch=("${pending[@]:0:$FUZZ_JOBS}")
    pending=("${pending[@]:$FUZZ_JOBS}")
    pids=()
    for t in "${batch[@]}"; do
      echo "fuzz_$t: ${FUZZ_SECONDS} s"
      run_fuzz "$t" & pids+=($!)
    done
    for i in "${!batch[@]}"; do
      wait "${pids[$i]}" || failed+=("${batch[$i]}")
    done
  done
  for t in "${FUZZ_TARGETS[@]}"; do
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "build-sanitize/fuzz-$t.log" | sed "s/^/fuzz_$t /" || true
  done
  if [ ${#failed[@]} -gt 0 ]; then
    for t in "${failed[@]}"; do
      echo "fuzz_$t failed:"; tail -50 "build-sanitize/fuzz-$t.log"
    done
    exit 1
  fi
fi
