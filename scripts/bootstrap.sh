#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, with --bench
# those of the benchmarks, with --fuzz those of the fuzz targets and with
# --windows those of the Windows build (scripts/windows.sh). Only
# missing packages are installed; safe to run again.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  libwxgtk3.2-dev
  libgtest-dev
  xvfb xauth fonts-dejavu-core
  dpkg-dev file desktop-file-utils x11-utils libx11-dev libxtst-dev libgtk-3-dev weston
  libegl-mesa0 libgl1-mesa-dri
  openbox xcompmgr mutter kwin-x11 kwin-style-breeze dbus
  lintian appstream devscripts python3-debian
  clang-format git
)
for option in "$@"; do
  case $option in
    # The Windows build: the cross compiler (posix threads), Debian's sources
    # (dpkg-dev), the vector code of libjpeg-turbo (nasm), Wine, the installer
    # and the zip.
    --windows) packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
      binutils-mingw-w64-x86-64 nasm wine wine64 nsis zip dpkg-dev) ;;
    --bench) packages+=(libbenchmark-dev libopencv-dev feh) ;;
    # clang, libFuzzer and the sanitizer runtimes (only recommended by clang),
    # and llvm for llvm-symbolizer, which names the functions in reports.
    --fuzz) packages+=(clang libclang-rt-dev llvm) ;;
    *) echo "usage: $0 [--bench] [--fuzz] [--windows]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

# Only the install needs root: as a user, through sudo, said before it asks;
# everything else (the build, the programs) runs as whoever started it.
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}. Install them as root: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Missing packages: ${missing[*]}. Installing them with sudo, which may ask for your password." >&2
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q ||
  ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "Could not install: ${missing[*]}. Install them as root: apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
