#!/usr/bin/env bash
# End-to-end latency of the workbench: builds the benchmark (and, when no
# program is named, the workbench itself) in build/bench-e2e, Release, and runs
# it against that program on a private Xvfb. Extra arguments go to the
# benchmark (--repetitions N, --size WxH, --open-large WxH, --keep, and
# --desktop bare|openbox|composited|all, repeatable: what runs on that Xvfb
# besides the program; several are measured one after the other and compared).
#   bash scripts/bench-e2e.sh [path/to/workbench] [arguments...]
#   bash scripts/bench-e2e.sh --desktop bare --desktop composited
set -euo pipefail

program=""
if [[ $# -gt 0 && "$1" != -* ]]; then
  program="$(realpath "$1")"
  shift
fi
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh --bench
cmake --preset bench-e2e >/dev/null
targets=(e2e_latency)
if [[ -z "$program" ]]; then
  targets+=(workbench)
  program="$PWD/build/bench-e2e/workbench/workbench"
fi
cmake --build build/bench-e2e -j2 --target "${targets[@]}"

exec ./build/bench-e2e/bench/e2e/e2e_latency "$program" "$@"
