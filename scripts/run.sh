#!/usr/bin/env bash
# Builds and starts a program: `scripts/run.sh` for the workbench,
# `scripts/run.sh starter` for the starter.
set -euo pipefail
cd "$(dirname "$0")/.."

program="${1:-workbench}"
case "$program" in
  workbench|starter) ;;
  *) echo "usage: scripts/run.sh [workbench|starter]" >&2; exit 2 ;;
esac

bash scripts/bootstrap.sh
cmake --preset run >/dev/null
cmake --build build/release -j2 --target "$program"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display to open a window on: start it under a virtual one with 'xvfb-run -a bash scripts/run.sh $program'." >&2
  exit 1
fi
exec "build/release/$program/$program"
