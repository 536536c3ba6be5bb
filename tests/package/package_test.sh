#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh in the given build folder
# and judges it by Debian's own tools: lintian (any tag up to info and
# pedantic fails), appstreamcli on the metainfo, desktop-file-validate on the
# menu entries, hardening-check on the binaries. Then it unpacks the package
# and starts the unpacked workbench under Xvfb.
#   package_test.sh <build folder> "<Xvfb arguments>"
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

build=$1
xvfb_args=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# Debian's python, which has python3-debian, whatever python comes first in PATH.
python=/usr/bin/python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- build ---------------------------------------------------------------------
start=$SECONDS
if ! bash "$source_dir/scripts/package.sh" --no-windows "$build" >"$work/package.log" 2>if ! bash "$source_dir/scripts/package.sh" "$build" >"$work/package.log" 2>&1; then1; then
  tail -n 40 "$work/package.log" >&2
  fail "scripts/package.sh failed"
fi
deb=$(tail -n 1 "$work/package.log")
[[ -f "$deb" ]] || fail "scripts/package.sh named no package: $deb"
echo "package: $(basename "$deb") (built in $((SECONDS - start)) s)"

# ---- lintian ---------------------------------------------------------------------
# Any tag shown fails; overridden tags are hidden (packaging/lintian-overrides
# says why each one is wrong for this package), and an override no longer
# needed shows as unused-override.
lintian_args=(--display-info --pedantic --fail-on error,warning,info,pedantic)
status=0
tags=$(lintian "${lintian_args[@]}" "$deb" 2>"$work/lintian.err") || status=$?
if [[ $status -ne 0 || -n "$tags" ]]; then
  [[ "$tags" != *unused-override* ]] ||
    tags+=$'\n'"(the programs now call what an override says they do not: drop it from packaging/lintian-overrides)"
  # Its one remark on stderr as root is no finding.
  fail "lintian ${lintian_args[*]} (exit $status):"$'\n'"$tags"$'\n'"$(grep -v '^running with root privileges' "$work/lintian.err")"
fi
echo "lintian ${lintian_args[*]}: no tags"

root=$work/root
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)

# ---- AppStream -------------------------------------------------------------------
metainfo=$root/usr/share/metainfo/com.example.vistaro.workbench.metainfo.xml
[[ -f "$metainfo" ]] || fail "no ${metainfo#$root/}"
# validate-tree also checks that the launchable names a desktop entry of the
# tree. Any report fails, down to pedantic ones.
for check in "validate $metainfo" "validate-tree $root"; do
  # shellcheck disable=SC2086
  report=$(appstreamcli $check --no-net --pedantic 2>&1) || fail "appstreamcli $check:"$'\n'"$report"
  unexpected=$(grep -E '^ *[EWIP]: ' <<<"$report" || true)
  [[ -z "$unexpected" ]] || fail "appstreamcli $check:"$'\n'"$unexpected"
done
echo "appstreamcli validate, validate-tree: passed"

# The changelog and the metainfo tell of the same release as the package.
zcat "$root/usr/share/doc/vistaro-workbench/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[[ "$changelog_version" == "$version" ]] || fail "changelog is of $changelog_version, the package $version"
day=$(date -u -d "@$(dpkg-parsechangelog -l "$work/changelog" -S Timestamp)" +%F)
release=$(grep -o '<release [^>]*>' "$metainfo" | head -n 1)
[[ "$release" == *"version=\"$version\""* && "$release" == *"date=\"$day\""* ]] ||
  fail "the metainfo's latest release is not $version of $day: $release"

# The screenshot the metainfo names is the one the package build took.
url=$(sed -n 's:.*<image[^>]*>\(.*\)</image>.*:\1:p' "$metainfo")
[[ "$url" == https://* ]] || fail "screenshot is not a web address: $url"
shot=$build/${url##*/}
file -b "$shot" | grep -q '^PNG image data' || fail "the package build took no screenshot ${url##*/}"
echo "screenshot: $(file -b "$shot")"

# ---- copyright -------------------------------------------------------------------
"$python" - "$root/usr/share/doc/vistaro-workbench/copyright" <<'PY' || fail "copyright is not in Debian's machine-readable format"
import sys
from debian.copyright import Copyright

with open(sys.argv[1]) as f:
    copyright = Copyright(f, strict=True)
texts = {p.license.synopsis for p in copyright.all_license_paragraphs()}
for p in copyright.all_files_paragraphs():
    if not p.copyright or p.license is None:
        sys.exit(f"Files {' '.join(p.files)}: no Copyright or License")
    if not p.license.text and p.license.synopsis not in texts:
        sys.exit(f"licence {p.license.synopsis} has no text")
PY

# ---- programs and hardening ------------------------------------------------------
installed=$(cd "$root/usr/bin" && ls | sort | tr '\n' ' ')
[[ "$installed" == "vistaro-starter vistaro-workbench " ]] || fail "usr/bin holds: $installed"
for program in vistaro-workbench vistaro-starter; do
  bin=$root/usr/bin/$program
  # Nothing may point back into the build tree.
  if readelf -d "$bin" | grep -E 'RPATH|RUNPATH'; then fail "usr/bin/$program keeps a run path"; fi
  if ldd "$bin" | grep 'not found'; then fail "usr/bin/$program misses libraries"; fi
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed by dpkg-shlibdeps: the toolkit and the C library must be in it.
for lib in libwxgtk3.2 libwxbase3.2 libc6 libstdc++6; do
  [[ ",$depends" == *", $lib"* || "$depends" == "$lib"* ]] || fail "Depends lacks $lib"
done
# PIE, stack protector, RELRO and BIND_NOW. Fortify is judged on the compile
# commands below: no call in the programs can be fortified (see
# packaging/lintian-overrides). Debian 12's flags have no control-flow protection.
hardening-check --nofortify --nocfprotection "$root"/usr/bin/* || fail "hardening-check"
# Every file of the package build is compiled as the release build is, at
# -O3 with NDEBUG, plus fortify.
"$python" - "$build/compile_commands.json" <<'PY' || fail "the package build's compile commands"
import json, shlex, sys

bad = []
for command in json.load(open(sys.argv[1])):
    args = shlex.split(command["command"])
    levels = [a for a in args if a.startswith("-O")]
    if levels[-1:] != ["-O3"] or "-DNDEBUG" not in args or "-D_FORTIFY_SOURCE=2" not in args:
        bad.append(command["file"])
if bad:
    sys.exit("not at -O3 with NDEBUG and _FORTIFY_SOURCE=2: " + " ".join(bad))
print(f"{len(json.load(open(sys.argv[1])))} files compiled at -O3, NDEBUG, _FORTIFY_SOURCE=2")
PY

# ---- desktop entries -------------------------------------------------------------
entry_value() { sed -n "s/^$2=//p" "$1"; }
for program in vistaro-workbench vistaro-starter; do
  entry=$root/usr/share/applications/$program.desktop
  [[ -f "$entry" ]] || fail "usr/share/applications/$program.desktop missing"
  # Errors make it exit non-zero; warnings and hints only print: both fail here.
  report=$(desktop-file-validate "$entry" 2>&1) || fail "$program.desktop is not valid: $report"
  [[ -z "$report" ]] || fail "desktop-file-validate on $program.desktop: $report"
  [[ "$(entry_value "$entry" Exec)" == "$program" ]] || fail "$program.desktop: Exec is not $program"
  [[ -x "$root/usr/bin/$(entry_value "$entry" Exec)" ]] || fail "$program.desktop: Exec not in the package"
  # The programs open no file named to them: no file type may be offered them.
  [[ -z "$(entry_value "$entry" MimeType)" ]] || fail "$program.desktop claims file types"
  [[ "$(entry_value "$entry" Categories)" == "Graphics;Viewer;" ]] ||
    fail "$program.desktop: Categories $(entry_value "$entry" Categories)"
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
echo "package test passed in $SECONDS s"
