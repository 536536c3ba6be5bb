#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them: every library call next to
# OpenCV's single-thread equivalent, then the side-by-side ratio table.
# Each benchmark runs 5 times, the repetitions of all benchmarks interleaved in
# random order so that a busy moment on a shared machine does not fall on one
# side of a comparison; the medians are reported. Extra arguments go to the
# benchmark after these and override them (e.g. --benchmark_filter=4000x3000).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh --bench
cmake --preset bench >/dev/null
cmake --build build/bench -j2 --target imaging_bench

./build/bench/bench/imaging_bench --benchmark_color=false \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true "$@"
