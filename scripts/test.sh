#!/usr/bin/env bash
# Builds everything and runs every test twice: a release build, then a build
# with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, where
# any report fails its test. GUI tests start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake --preset release >/dev/null
cmake --build build/test -j2
(cd build/test && ctest --output-on-failure --timeout 600 -j2)

echo "== sanitizer pass (build/test-asan)"
cmake --preset sanitizers >/dev/null
cmake --build build/test-asan -j2
cd build/test-asan
ctest --output-on-failure --timeout 600 -j2
