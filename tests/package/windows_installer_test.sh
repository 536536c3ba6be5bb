#!/usr/bin/env bash
# Judges what Windows users download. The portable zip: exactly the two
# programs, the read-me and the licence texts, in Windows line ends, and
# programs that import only Windows' own DLLs. The installer, under Wine on an
# Xvfb of its own in a fresh prefix: installed for the current user and then
# for all users, each copy's files, Start-menu shortcuts and Add/Remove
# Programs entry are where Windows keeps them, a program started from each
# copy's shortcut shows its main window, and each copy's own quiet uninstall
# command removes that copy, and only that one.
#   windows_installer_test.sh <setup.exe> <zip> <version> <work folder> [objdump]
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

[[ $# -ge 4 ]] || { echo "usage: $0 <setup.exe> <zip> <version> <work folder> [objdump]" >&2; exit 2; }
if [[ ${WINDOWS_INSTALLER_TEST_XVFB:-} != 1 ]]; then
  export WINDOWS_INSTALLER_TEST_XVFB=1
  unset WAYLAND_DISPLAY
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi

setup=$(realpath "$1")
zip=$(realpath "$2")
version=$3
work=$4
objdump=${5:-x86_64-w64-mingw32-objdump}
name=vistaro-workbench-$version
start=$SECONDS

# Polls (every 0.1 s, at most $1 s) until the command after it succeeds.
poll() {
  local limit=$(($1 * 10))
  shift
  for ((i = 0; i < limit; ++i)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

rm -rf "$work"
mkdir -p "$work/zip"
work=$(realpath "$work")

# ---- the zip ---------------------------------------------------------------------
licences=(wxWidgets zlib libpng libjpeg-turbo libtiff mingw-w64-runtime gcc-runtime GPL-3)
expected=("$name/vistaro-workbench.exe" "$name/vistaro-starter.exe" "$name/README.txt")
for licence in "${licences[@]}"; do expected+=("$name/licences/$licence.txt"); done
listing=$(cmake -E tar tf "$zip" | sort)
[[ "$listing" == "$(printf '%s\n' "${expected[@]}" | sort)" ]] ||
  fail "the zip holds"$'\n'"$listing"$'\n'"instead of"$'\n'"$(printf '%s\n' "${expected[@]}" | sort)"
(cd "$work/zip" && cmake -E tar xf "$zip")
unpacked=$work/zip/$name

for text in "$unpacked"/README.txt "$unpacked"/licences/*.txt; do
  [[ -s "$text" ]] || fail "${text#$unpacked/} is empty"
  if grep -qv $'\r$' "$text"; then fail "${text#$unpacked/} has lines without a Windows line end"; fi
done
for program in vistaro-workbench.exe vistaro-starter.exe; do
  grep -qF "$program" "$unpacked/README.txt" || fail "README.txt does not name $program"
done
# A phrase of each licence's own text: a wrong or truncated file lacks it.
while IFS='|' read -r licence phrase; do
  grep -qF "$phrase" "$unpacked/licences/$licence.txt" || fail "licences/$licence.txt lacks \"$phrase\""
done <<'EOF'
wxWidgets|WXWINDOWS LIBRARY LICENCE
wxWidgets|GNU LIBRARY GENERAL PUBLIC LICENSE
zlib|Jean-loup Gailly and Mark Adler
libpng|PNG Reference Library License version 2
libjpeg-turbo|libjpeg-turbo Licenses
libjpeg-turbo|LEGAL ISSUES
libtiff|Sam Leffler
mingw-w64-runtime|Files: mingw-w64-libraries/winpthreads/*
gcc-runtime|GCC RUNTIME LIBRARY EXCEPTION
gcc-runtime|requirements of the license of GCC.
GPL-3|Version 3, 29 June 2007
EOF

# Windows' own DLLs only: a C++ runtime, winpthread or wx DLL would be
# missing on the user's machine.
allowed=(advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleacc.dll
  oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winspool.drv)
for program in vistaro-workbench.exe vistaro-starter.exe; do
  headers=$("$objdump" -p "$unpacked/$program")
  grep -q 'file format pei-x86-64' <<<"$headers" || fail "$program is not a 64-bit Windows program"
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]')
  grep -qx kernel32.dll <<<"$dlls" || fail "$program: no imports read (objdump -p)"
  for dll in $dlls; do
    [[ " ${allowed[*]} " == *" $dll "* ]] || fail "$program imports $dll, which is not part of Windows"
  done
done
"$objdump" -f "$setup" | grep -q 'file format pei-x86-64' ||
  fail "the installer is not a 64-bit program (a 32-bit one sees the 32-bit registry and Program Files, and this Wine cannot run it)"
echo "zip: ${#expected[@]} files, Windows line ends, only Windows DLLs imported"

# ---- the installer under Wine ----------------------------------------------------
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot -i >/dev/null 2>&1 || true
"$wineserver" -w
[[ -f $WINEPREFIX/system.reg ]] || fail "wineboot made no prefix in $WINEPREFIX"
echo "Wine prefix made in $((SECONDS - start)) s"

folders=$("$wine" cmd /c 'echo %LOCALAPPDATA%^|%APPDATA%^|%ProgramFiles%^|%ProgramData%' | tr -d '\r')
IFS='|' read -r local_appdata appdata program_files program_data <<<"$folders"
[[ -n $program_data ]] || fail "Wine named no known folders: $folders"
unix_path() {
  local path=${1#[Cc]:}
  echo "$WINEPREFIX/drive_c${path//\\//}"
}

# Where Windows keeps each mode's programs, shortcuts and entry.
declare -A instdir startmenu hive
instdir[CurrentUser]="$local_appdata\\Programs\\Vistaro Workbench"
instdir[AllUsers]="$program_files\\Vistaro Workbench"
startmenu[CurrentUser]="$appdata\\Microsoft\\Windows\\Start Menu\\Programs"
startmenu[AllUsers]="$program_data\\Microsoft\\Windows\\Start Menu\\Programs"
hive[CurrentUser]=HKCU
hive[AllUsers]=HKLM
key='Software\Microsoft\Windows\CurrentVersion\Uninstall\VistaroWorkbench'
declare -A shortcut=([vistaro-workbench.exe]="Vistaro Workbench" [vistaro-starter.exe]="Vistaro Starter")

# The value $2 of the entry of mode $1; the entry must exist.
entry_value() {
  local values
  values=$("$wine" reg query "${hive[$1]}\\$key" | tr -d '\r') || fail "$1: no uninstall entry ${hive[$1]}\\$key"
  sed -n "s/^    $2    REG_[A-Z_]*    //p" <<<"$values"
}

check_installed() {
  local mode=$1 dir
  dir=$(unix_path "${instdir[$mode]}")
  [[ -f "$dir/Uninstall.exe" ]] || fail "$mode: no Uninstall.exe in ${instdir[$mode]}"
  for program in "${!shortcut[@]}"; do
    cmp -s "$dir/$program" "$unpacked/$program" || fail "$mode: ${instdir[$mode]}\\$program is not the zip's"
    local lnk
    lnk=$(unix_path "${startmenu[$mode]}\\${shortcut[$program]}.lnk")
    [[ -f "$lnk" ]] || fail "$mode: no shortcut ${startmenu[$mode]}\\${shortcut[$program]}.lnk"
    grep -qaF "${instdir[$mode]}\\$program" "$lnk" || fail "$mode: ${shortcut[$program]}.lnk does not start ${instdir[$mode]}\\$program"
  done
  diff <(cd "$dir/licences" && ls) <(cd "$unpacked/licences" && ls) >/dev/null ||
    fail "$mode: the installed licences are not the zip's"

  local value
  for field in "DisplayName|Vistaro Workbench" "DisplayVersion|$version" "Publisher|Vistaro"; do
    value=$(entry_value "$mode" "${field%%|*}")
    [[ "$value" == "${field#*|}" ]] || fail "$mode: ${field%%|*} is \"$value\", not \"${field#*|}\""
  done
  value=$(entry_value "$mode" DisplayIcon)
  [[ -f "$(unix_path "${value%,*}")" ]] || fail "$mode: DisplayIcon $value names no file"
  for field in UninstallString QuietUninstallString; do
    value=$(entry_value "$mode" $field)
    [[ "$value" == "\"${instdir[$mode]}\\Uninstall.exe\""* ]] || fail "$mode: $field $value does not run its Uninstall.exe"
  done
  [[ " $value " == *" /S "* ]] || fail "$mode: QuietUninstallString $value is not silent"
}

check_removed() {
  local mode=$1
  [[ ! -e "$(unix_path "${instdir[$mode]}")" ]] || fail "$mode: ${instdir[$mode]} is still there"
  for program in "${!shortcut[@]}"; do
    [[ ! -e "$(unix_path "${startmenu[$mode]}\\${shortcut[$program]}.lnk")" ]] ||
      fail "$mode: the shortcut ${shortcut[$program]}.lnk is still there"
  done
  if "$wine" reg query "${hive[$mode]}\\$key" >/dev/null 2>&1; then fail "$mode: the uninstall entry is still there"; fi
}

install() {
  local mode=$1
  "$wine" "$setup" /S "/$mode" || fail "$mode: the installer failed ($?)"
  "$wineserver" -w
  check_installed "$mode"
  echo "$mode: installed into ${instdir[$mode]}, shortcuts and uninstall entry in place"
}

# Starts the program from the shortcut of the mode's copy and waits for its
# main window (Wine names the window's class after the program).
show() {
  local mode=$1 program=$2
  local pattern="\"Vistaro Template App\": (\"$program\""
  main_window() { xwininfo -root -tree | grep -F "$pattern" | awk '{ print $1; exit }'; }
  viewable() {
    local window
    window=$(main_window)
    [[ -n $window ]] && xwininfo -id "$window" | grep -q "Map State: IsViewable"
  }
  "$wine" start /unix "$(unix_path "${startmenu[$mode]}\\${shortcut[$program]}.lnk")" ||
    fail "$mode: the shortcut ${shortcut[$program]} did not start"
  poll 60 viewable || fail "$mode: $program showed no window \"Vistaro Template App\" within 60 s"
  echo "$mode: ${shortcut[$program]}.lnk started $program, its main window is on screen"
  "$wineserver" -k
  no_window() { [[ -z $(main_window) ]]; }
  poll 30 no_window || fail "$program's window stayed after Wine ended"
}

# Runs the mode's quiet uninstall command as Windows would. The uninstaller
# copies itself to a temporary folder and returns at once; the copy does the
# work, and Wine's server ends when it has.
uninstall() {
  local mode=$1 command exe args
  command=$(entry_value "$mode" QuietUninstallString)
  [[ $command =~ ^\"([^\"]+)\"(.*)$ ]] || fail "$mode: QuietUninstallString $command"
  exe=${BASH_REMATCH[1]}
  read -ra args <<<"${BASH_REMATCH[2]}"
  "$wine" "$exe" "${args[@]}" || fail "$mode: $command failed ($?)"
  timeout 60 "$wineserver" -w || fail "$mode: the uninstaller did not finish within 60 s"
  check_removed "$mode"
  echo "$mode: $command removed the programs, shortcuts, folder and entry"
}

install CurrentUser
check_removed AllUsers
show CurrentUser vistaro-workbench.exe
install AllUsers
check_installed CurrentUser
show AllUsers vistaro-starter.exe
uninstall AllUsers
check_installed CurrentUser
uninstall CurrentUser
echo "passed in $((SECONDS - start)) s"
