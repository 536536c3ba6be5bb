#!/usr/bin/env bash
# Builds the Debian package (Release, tests off) and prints the .deb's path.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DWORKBENCH_BUILD_TESTS=OFF -DWORKBENCH_SANITIZE=OFF >/dev/null
cmake --build build/package -j2
(cd build/package && cpack -G DEB >/dev/null)

deb=$(ls build/package/vistaro-workbench_*.deb)
echo "$(pwd)/$deb"
