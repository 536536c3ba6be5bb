#!/usr/bin/env bash
# Builds both programs for 64-bit Windows (build/windows/{workbench,starter}/) from
# Debian's packages: the mingw-w64 cross compiler, the static dependencies
# (scripts/windows-deps.sh, built once and reused) and this tree. With
# --test it then runs every Windows test under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

run_tests=false
for option in "$@"; do
  case $option in
    --test) run_tests=true ;;
    *) echo "usage: $0 [--test]" >&2; exit 2 ;;
  esac
done

bash scripts/bootstrap.sh --windows
prefix=$(bash scripts/windows-deps.sh | tail -n 1)
cmake --preset windows -DWINDOWS_DEPS_PREFIX="$prefix" >/dev/null
cmake --build build/windows -j2
if $run_tests; then
  (cd build/windows && ctest --output-on-failure --timeout 600 -j2)
fi
