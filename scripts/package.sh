#!/usr/bin/env bash
# Builds the Debian package (Release, tests off) with Debian's hardening
# flags, makes the AppStream screenshot from the built workbench under Xvfb,
# and prints the .deb's path. Then, unless told --no-windows, it builds the
# Windows programs with scripts/windows.sh (in build/windows) and what
# Windows users download, the portable zip and the installer, and prints
# their paths before the .deb's: the last line stays the .deb's path.
#   package.sh [--no-windows] [build folder]        (default build/package)
set -euo pipefail
cd "$(dirname "$0")/.."
windows=true
if [[ ${1:-} == --no-windows ]]; then
  windows=false
  shift
fi
build=${1:-build/package}

bash scripts/bootstrap.sh

# Debian's build flags as dpkg-buildflags gives them, with bindnow on top of
# its default hardening, less its -O2: the release build's -O3 stays, so
# besides warnings and debug information (stripped from the package) only
# hardening sets this build apart from it. The project is C++ only.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags=()
for flag in $(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS); do
  [[ $flag == -O* ]] || cxxflags+=("$flag")
done
cmake --preset package -B "$build" -DCMAKE_CXX_FLAGS="${cxxflags[*]}" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j2 --target all workbench_screenshot

# The metainfo names the screenshot by the web address it is published at
# (AppStream takes no local file); this is the picture to publish there.
screenshot=$build/vistaro-workbench-main-window.png
rm -f "$screenshot"
GDK_BACKEND=x11 NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
  "$build/packaging/screenshot/workbench_screenshot" "$screenshot" >&2

rm -f "$build"/vistaro-workbench_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vistaro-workbench_*.deb)

if $windows; then
  bash scripts/windows.sh >&2
  cmake --build build/windows -j2 --target windows_downloads >&2
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
  for download in build/windows/downloads/vistaro-workbench-"$version"-{windows-x64.zip,setup.exe}; do
    [[ -f $download ]] || { echo "The Windows build made no $download" >&2; exit 1; }
    realpath "$download"
  done
fi
echo "$(realpath "$deb")"
