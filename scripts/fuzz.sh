#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan (build/fuzz)
# and runs each in turn for SECONDS (default 60), at the lowest priority,
# from its seed corpus, the inputs kept from past findings and what earlier
# runs added (build/fuzz/corpus/). Prints "N targets, M executions, K findings"
# and exits non-zero on any finding; the inputs are in build/fuzz/findings/.
# Names after SECONDS (header, open, tools, exif) run only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [SECONDS [TARGET...]]" >&2
  exit 2
fi
shift $(($# > 0 ? 1 : 0))
targets=(header open tools exif)
[[ $# -eq 0 ]] || targets=("$@")

bash scripts/bootstrap.sh --fuzz

build=build/fuzz
# fuzz/ is a project of its own, and a preset can only configure the top one.
CXX=clang++ cmake -S fuzz -B "$build" >/dev/null
cmake --build "$build" -j2 --target make_seeds "${targets[@]/%/_fuzzer}"
rm -rf "$build/seeds"
ASAN_OPTIONS=detect_leaks=0 "$build/make_seeds" "$build/seeds"

# A picture within the size limits may take the toolkit a few hundred MB and
# some seconds to decode; beyond 4 GB or 20 s a reader is running away. One
# child process at a time fuzzes and the parent goes on after a finding, so
# every target gets its full time and every finding is kept.
options=(-timeout=20 -rss_limit_mb=4096 -max_total_time="$seconds"
  -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
executions=0
findings=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  found=$build/findings/$target
  log=$build/$target.log
  rm -rf "$found"
  mkdir -p "$corpus" "$found"
  inputs=("$corpus" "$build/seeds/$target")
  [[ -d fuzz/regressions/$target ]] && inputs+=("fuzz/regressions/$target")
  case $target in
    tools) extra=() ;;
    exif) extra=(-dict=fuzz/exif.dict) ;;
    *) extra=(-dict=fuzz/image.dict) ;;
  esac
  echo "== $target: $seconds s"
  status=0
  nice -n 19 "$build/${target}_fuzzer" "${options[@]}" "${extra[@]}" -artifact_prefix="$found/" \
    "${inputs[@]}" >"$log" 2>&1 || status=$?
  # The last progress line: "#RUNS: cov: ... oom/timeout/crash: A/B/C time: ...".
  last=$(grep -E '^#[0-9]+: ' "$log" | tail -1 || true)
  runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
  count=$(sed -E 's|.*oom/timeout/crash: ([0-9]+)/([0-9]+)/([0-9]+).*|\1 + \2 + \3|' <<<"$last")
  count=$((${count:-0}))
  if [[ $status -ne 0 && $count -eq 0 ]]; then
    count=1  # it stopped on its own (a fault in the corpus, say): see the log
  fi
  executions=$((executions + ${runs:-0}))
  findings=$((findings + count))
  echo "$target: ${runs:-0} executions, $count findings (log: $log, inputs: $found)"
done
echo "${#targets[@]} targets, $executions executions, $findings findings"
[[ $findings -eq 0 ]]
