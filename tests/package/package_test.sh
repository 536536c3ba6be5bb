#!/usr/bin/env bash
# Builds the Debian package from a configured build tree, unpacks it with
# dpkg-deb -x and checks what it installs, then starts the unpacked workbench
# under Xvfb and waits until its main window is on screen.
#   package_test.sh <build dir>/CPackConfig.cmake "<Xvfb arguments>"
# (Internally, under Xvfb: package_test.sh --show <program>.)
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls (every 0.1 s, at most $1 s) until the command after it succeeds.
poll() {
  local limit=$(( $1 * 10 )); shift
  for (( i = 0; i < limit; ++i )); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

main_window() {
  xwininfo -root -tree | awk '/"Vistaro Template App":/ && !found { print $1; found = 1 }'
}

# Starts the program on the current display, waits for its main window to be
# viewable and to carry the application icon, then ends the program.
show() {
  local program=$1 window=""
  "$program" &
  shown_pid=$!
  trap 'kill "$shown_pid" 2>/dev/null || true; wait "$shown_pid" 2>/dev/null || true' EXIT
  viewable() {
    kill -0 "$shown_pid" 2>/dev/null || fail "$program exited before showing its main window"
    window=$(main_window)
    [[ -n "$window" ]] && xwininfo -id "$window" | grep -q "Map State: IsViewable"
  }
  poll 60 viewable || fail "no viewable window \"Vistaro Template App\" within 60 s"
  echo "main window $window is on screen"
  # The window icon is the 32 x 32 picture compiled into the program.
  local icon
  icon=$(xprop -id "$window" _NET_WM_ICON)
  icon=${icon%%$'\n'*}
  [[ "$icon" == *"Icon (32 x 32)"* ]] || fail "main window has no 32 x 32 icon: $icon"
  echo "main window icon: ${icon#*= }"
}

if [[ "${1:-}" == "--show" ]]; then
  show "$2"
  exit 0
fi

config=$1
xvfb_args=$2
[[ -f "$config" ]] || fail "no CPack configuration at $config"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- build and unpack ------------------------------------------------------
if ! cpack -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
shopt -s nullglob
debs=("$work"/out/*.deb)
shopt -u nullglob
[[ ${#debs[@]} -eq 1 ]] || fail "expected one .deb, got ${#debs[@]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"
root=$work/root
dpkg-deb -x "$deb" "$root"
echo "files:"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print "  " $6 }'

# ---- dependencies ------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed by dpkg-shlibdeps: the toolkit and the C library must be in it.
for lib in libwxgtk3.2 libwxbase3.2 libc6 libstdc++6; do
  [[ ",$depends" == *", $lib"* || "$depends" == "$lib"* ]] || fail "Depends lacks $lib"
done

# ---- programs ------------------------------------------------------------------
for program in vistaro-workbench vistaro-starter; do
  bin=$root/usr/bin/$program
  [[ -f "$bin" && -x "$bin" ]] || fail "usr/bin/$program missing or not executable"
  file -b "$bin" | grep -q '^ELF 64-bit LSB pie executable' || fail "usr/bin/$program: $(file -b "$bin")"
  # Nothing may point back into the build tree.
  if readelf -d "$bin" | grep -E 'RPATH|RUNPATH'; then fail "usr/bin/$program keeps a run path"; fi
  if ldd "$bin" | grep 'not found'; then fail "usr/bin/$program misses libraries"; fi
done

# ---- desktop entries -------------------------------------------------------------
# No file but the two programs in usr/bin: nothing under a generic name.
installed=$(cd "$root/usr/bin" && ls | sort | tr '\n' ' ')
[[ "$installed" == "vistaro-starter vistaro-workbench " ]] || fail "usr/bin holds: $installed"

entry_value() { sed -n "s/^$2=//p" "$1"; }
for program in vistaro-workbench vistaro-starter; do
  entry=$root/usr/share/applications/$program.desktop
  [[ -f "$entry" ]] || fail "usr/share/applications/$program.desktop missing"
  # Errors make it exit non-zero; warnings and hints only print: both fail here.
  report=$(desktop-file-validate "$entry" 2>&1) || fail "$program.desktop is not valid: $report"
  [[ -z "$report" ]] || fail "desktop-file-validate on $program.desktop: $report"
  [[ "$(entry_value "$entry" Exec)" == "$program" ]] || fail "$program.desktop: Exec is not $program"
  [[ -x "$root/usr/bin/$(entry_value "$entry" Exec)" ]] || fail "$program.desktop: Exec not in the package"
  [[ "$(entry_value "$entry" Categories)" == "Graphics;Viewer;" ]] ||
    fail "$program.desktop: Categories $(entry_value "$entry" Categories)"
  # The programs open no file named to them: no file type may be offered them.
  [[ -z "$(entry_value "$entry" MimeType)" ]] || fail "$program.desktop claims file types"
  for key in Name Comment; do
    [[ -n "$(entry_value "$entry" $key)" ]] || fail "$program.desktop: no $key"
  done
  icon=$(entry_value "$entry" Icon)
  [[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ]] ||
    fail "$program.desktop: icon $icon has no 48x48 picture in hicolor"
done

# ---- icons -----------------------------------------------------------------------
icons=0
for png in "$root"/usr/share/icons/hicolor/*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  kind=$(file -b "$png")
  [[ "$kind" == "PNG image data, ${size/x/ x }, 8-bit/color RGBA"* ]] || fail "${png#$root/}: $kind"
  icons=$((icons + 1))
done
[[ $icons -gt 0 ]] || fail "no icons in usr/share/icons/hicolor"
echo "$icons hicolor icons checked"

# ---- start-up ----------------------------------------------------------------------
# shellcheck disable=SC2086
xvfb-run -a -s "$xvfb_args" bash "$0" --show "$root/usr/bin/vistaro-workbench" || fail "the unpacked workbench did not come up"
echo "package test passed"
