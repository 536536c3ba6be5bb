#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan (build/fuzz)
# and runs each in turn for SECONDS (default 60), at the lowest priority,
# from its seed corpus, the inputs kept from past findings and what earlier
# runs added (build/fuzz/corpus/). Prints "N targets, M executions, K findings"
# and exits non-zero on any finding; its input is in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi

bash scripts/bootstrap.sh
if ! dpkg-query -W -f='${Status}' clang 2>/dev/null | grep -q "install ok installed"; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing package: clang. Run this script as root (or install it with apt-get)." >&2
    exit 1
  fi
  echo "Installing: clang"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends clang
fi

build=build/fuzz
CXX=clang++ cmake -S fuzz -B "$build" >/dev/null
targets=(header open tools)
cmake --build "$build" -j2 --target make_seeds "${targets[@]/%/_fuzzer}"
rm -rf "$build/seeds"
ASAN_OPTIONS=detect_leaks=0 "$build/make_seeds" "$build/seeds"

# A picture within the size limits may take the toolkit a few hundred MB and
# some seconds to decode; beyond 4 GB or 20 s a reader is running away.
# Stop at the first report; leave the toolkit's benign XPM copy alone (see the file).
export ASAN_OPTIONS="halt_on_error=1:suppressions=$PWD/fuzz/asan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
options=(-timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -max_total_time="$seconds")
executions=0
findings=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  found=$build/findings/$target
  log=$build/$target.log
  mkdir -p "$corpus"
  rm -rf "$found"
  mkdir -p "$found"
  extra=()
  [[ $target == tools ]] || extra=(-dict=fuzz/image.dict)
  echo "== $target: $seconds s"
  status=0
  inputs=("$corpus" "$build/seeds/$target")
  [[ -d fuzz/regressions/$target ]] && inputs+=("fuzz/regressions/$target")
  nice -n 19 "$build/${target}_fuzzer" "${options[@]}" "${extra[@]}" -artifact_prefix="$found/" \
    "${inputs[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  executions=$((executions + ${runs:-0}))
  count=$(find "$found" -type f | wc -l)
  if [[ $status -ne 0 && $count -eq 0 ]]; then
    count=1  # a fault with no input written (say, in the corpus): see the log
  fi
  findings=$((findings + count))
  echo "$target: ${runs:-0} executions, $count findings (log: $log)"
  if [[ $count -ne 0 ]]; then
    grep -m1 -E "ERROR|WARNING|runtime error" "$log" || true
  fi
done
echo "${#targets[@]} targets, $executions executions, $findings findings"
[[ $findings -eq 0 ]]
