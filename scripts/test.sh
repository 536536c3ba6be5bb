#!/usr/bin/env bash
# Builds everything and runs every test. GUI tests start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DWORKBENCH_BUILD_TESTS=ON >/dev/null
cmake --build build/test -j2
cd build/test
ctest --output-on-failure --timeout 600 -j2
