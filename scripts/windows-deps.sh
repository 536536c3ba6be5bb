#!/usr/bin/env bash
# Builds what the Windows programs link statically (zlib, libpng,
# libjpeg-turbo, libtiff, wxMSW, GoogleTest) from Debian's sources with the
# mingw-w64 cross compiler, into build/windows-deps/<key>/prefix. The key is
# this file's text, the compiler's version and the source versions, so a
# change of any of them builds afresh and anything else reuses the folder.
# Prints the prefix's path on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

host=x86_64-w64-mingw32
# The posix threading model: std::thread and std::mutex exist only there.
cc=$host-gcc-posix
cxx=$host-g++-posix
jobs=${JOBS:-2}

sources=(zlib libpng1.6 libjpeg-turbo tiff wxwidgets3.2)
source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

# apt-get source needs deb-src entries: a file of their own, the machine's
# own archive, suites and keyring.
if [[ -z $(source_version wxwidgets3.2) ]]; then
  entry=/etc/apt/sources.list.d/vistaro-deb-src.sources
  echo "Adding Debian's source entries in $entry" >&2
  as_root=()
  [[ $(id -u) -ne 0 ]] && as_root=(sudo)
  {
    echo "Types: deb-src"
    echo "URIs: http://deb.debian.org/debian"
    echo "Suites: $(. /etc/os-release && echo "$VERSION_CODENAME $VERSION_CODENAME-updates")"
    echo "Components: main"
    echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  } | "${as_root[@]}" tee "$entry" >/dev/null
  "${as_root[@]}" apt-get update -q >&2
fi

versions=$($cxx --version | head -n 1)
for s in "${sources[@]}"; do
  v=$(source_version "$s")
  [[ -n $v ]] || { echo "No source package $s in the archive" >&2; exit 1; }
  versions+=" $s=$v"
done
versions+=" googletest=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo none)"
key=$( (cat "$0"; echo "$versions") | sha256sum | cut -c1-16)
deps=$root/build/windows-deps/$key
prefix=$deps/prefix
if [[ -f $deps/done ]]; then
  echo "$prefix"
  exit 0
fi

echo "Building the Windows dependencies in $deps ($versions)" >&2
rm -rf "$deps"
mkdir -p "$deps/src" "$prefix"
cd "$deps/src"
apt-get source -q --download-only "${sources[@]}" >&2
for dsc in *.dsc; do
  dpkg-source --no-check -x "$dsc" >&2
done
src() { find "$deps/src" -maxdepth 1 -type d -name "$1-*" | head -n 1; }

toolchain=$root/cmake/mingw-w64.cmake
cmake_lib() {
  local dir=$1
  shift
  cmake -S "$dir" -B "$dir/_build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DWINDOWS_DEPS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$dir/_build" -j"$jobs" >&2
  cmake --install "$dir/_build" >&2
}

(
  cd "$(src zlib)"
  CHOST=$host CC=$cc AR=$host-ar RANLIB=$host-ranlib ./configure --static --prefix="$prefix"
  make -j"$jobs" libz.a
  make install
) >&2

(
  cd "$(src libpng1.6)"
  ./configure --host=$host CC=$cc --disable-shared --prefix="$prefix" \
    CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
  make -j"$jobs" install
) >&2

cmake_lib "$(src libjpeg-turbo)" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON

cmake_lib "$(src tiff)" -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-docs=OFF -Dtiff-contrib=OFF -Dcxx=OFF \
  -Dzlib=ON -Djpeg=ON -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF \
  -Dpixarlog=ON -Dold-jpeg=OFF -Djpeg12=OFF

(
  wx=$(src wxwidgets3.2)
  mkdir -p "$wx/_build"
  cd "$wx/_build"
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig ../configure --host=$host CC=$cc CXX=$cxx \
    --prefix="$prefix" --with-msw --disable-shared --without-subdirs --disable-tests \
    --with-libjpeg=sys --with-libpng=sys --with-libtiff=sys --with-zlib=sys \
    --without-expat --without-libcurl --without-opengl --without-liblzma \
    --disable-html --disable-xrc --disable-aui --disable-propgrid --disable-ribbon --disable-stc \
    --disable-richtext --disable-webview --disable-mediactrl --disable-sound \
    --enable-pch \
    CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
  make -j"$jobs"
  make install
) >&2

cmake_lib /usr/src/googletest

touch "$deps/done"
echo "$prefix"
