#!/usr/bin/env bash
# Latency of the workbench's real main window under Wayland: builds
# bench/wayland's wayland_latency in build/bench-wayland, Release, against this
# tree, and runs it under a private headless weston (scripts/
# run-under-weston.sh, a 1920 x 1080 output) at each picture size, each size in
# a fresh weston. --before COMMIT (and --after COMMIT instead of this tree)
# builds it against that commit too, in a temporary worktree removed at the end
# and build/bench-wayland-SHA; the builds then take turns size by size and a
# before/after table follows. What else was running is printed before and after.
#   bash scripts/bench-wayland.sh [--before COMMIT] [--after COMMIT] [--size WxH]...
#                                 [--repetitions N] [--screen WxH] [--renderer gl|pixman]
# The renderer is weston's (default gl: Mesa's, as GNOME's and KDE's
# compositors render; pixman keeps each buffer until the next arrives).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

before=
after=
sizes=()
repetitions=5
screen=1920x1080
renderer=gl
while [[ $# -gt 0 ]]; do
  case $1 in
    --before) before=$2; shift 2 ;;
    --after) after=$2; shift 2 ;;
    --size) sizes+=("$2"); shift 2 ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --renderer) renderer=$2; shift 2 ;;
    *) echo "usage: $0 [--before COMMIT] [--after COMMIT] [--size WxH]... [--repetitions N] [--screen WxH] [--renderer gl|pixman]" >&2
       exit 2 ;;
  esac
done
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1920x1080 4000x3000 8000x6000)

bash scripts/bootstrap.sh --bench

worktrees=()
cleanup() {
  for tree in "${worktrees[@]}"; do
    git -C "$root" worktree remove --force "$tree" || true
  done
}
trap cleanup EXIT

# build COMMIT: builds the benchmark against COMMIT (empty: this tree) and
# sets $binary and $name.
build() {
  local commit=$1
  if [[ -z $commit ]]; then
    cmake --preset bench-wayland >/dev/null
    cmake --build build/bench-wayland -j2 --target wayland_latency
    binary=$root/build/bench-wayland/bench/wayland/wayland_latency
    name="this tree ($(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . || echo ', with changes'))"
    return
  fi
  local sha
  sha=$(git rev-parse --short "$commit^{commit}")
  # A fresh folder no one else can have prepared: what is built there runs as us.
  local tree
  tree=$(mktemp -d "${TMPDIR:-/tmp}/wayland-tree-$sha.XXXXXX")
  worktrees+=("$tree")
  git worktree add --force --detach "$tree" "$sha" >/dev/null
  cmake -S bench/wayland/other_tree -B "build/bench-wayland-$sha" -DCMAKE_BUILD_TYPE=Release \
    -DWORKBENCH_TREE="$tree" >/dev/null
  cmake --build "build/bench-wayland-$sha" -j2 --target wayland_latency
  binary=$root/build/bench-wayland-$sha/wayland/wayland_latency
  name=$sha
}

labels=(after)
build "$after"
declare -A binaries=([after]=$binary) names=([after]=$name)
if [[ -n $before ]]; then
  build "$before"
  binaries[before]=$binary
  names[before]=$name
  labels=(before after)
fi

pictures=$root/build/bench-wayland/pictures
results=$root/build/bench-wayland/results-$(date +%Y%m%d-%H%M%S)
mkdir -p "$pictures" "$results"

machine() {
  echo "$1: $(uptime)"
  ps -eo pcpu,etime,args --sort=-pcpu | head -8 | cut -c1-150
}
machine "before the run"
for size in "${sizes[@]}"; do
  for label in "${labels[@]}"; do
    echo "== $label (${names[$label]}), $size"
    bash scripts/run-under-weston.sh --renderer "$renderer" --width "${screen%x*}" --height "${screen#*x}" \
      "${binaries[$label]}" --size "$size" --repetitions "$repetitions" --pictures "$pictures" \
      --results "$results/$label.tsv" >"$results/$label-$size.log" ||
      echo "(that run failed: see $results/$label-$size.log and the lines above)"
  done
done
machine "after the run"

for label in "${labels[@]}"; do
  echo
  echo "## $label: ${names[$label]}"
  "${binaries[$label]}" --report "$results/$label.tsv"
done
if [[ -n $before ]]; then
  "${binaries[after]}" --compare "$results/before.tsv" "$results/after.tsv" \
    --names "${names[before]}" "${names[after]}"
fi
echo
echo "samples: $results"
