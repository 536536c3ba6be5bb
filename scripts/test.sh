#!/usr/bin/env bash
# Builds everything and runs every test three times: a release build, a
# build with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# where any report fails its test, and the Windows build under Wine
# (scripts/windows.sh). GUI tests start their own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

pass_started=$SECONDS
took() { echo "== $1 took $((SECONDS - pass_started)) s"; pass_started=$SECONDS; }

bash scripts/bootstrap.sh
cmake --preset release >/dev/null
cmake --build build/test -j2
(cd build/test && ctest --output-on-failure --timeout 600 -j2)
took "release pass (build/test)"

echo "== sanitizer pass (build/test-asan)"
cmake --preset sanitizers >/dev/null
cmake --build build/test-asan -j2
(cd build/test-asan && ctest --output-on-failure --timeout 600 -j2)
took "sanitizer pass (build/test-asan)"

echo "== Windows pass (build/windows, under Wine)"
bash scripts/windows.sh --test
took "Windows pass (build/windows)"
