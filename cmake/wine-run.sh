#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix (WINEPREFIX,
# made on first use), quietly. CMake's emulator for the Windows build: the
# tests and their discovery run through it. With WINE_RUN_ALONE=1 (the GUI
# tests, each on an X server of its own) Wine's server and its desktop
# process end with the program, so the next test's start on another display.
# With WINE_DESKTOP=WxH the windows live in a Wine desktop of that size, as on
# Windows: without one, Wine waits 2 s on every window it hides for a window
# manager's answer.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX to a folder under the build}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
mkdir -p "$WINEPREFIX"
# Two first runs at once would both make the prefix.
if [[ ! -f $WINEPREFIX/.made ]]; then
  (
    flock 9
    if [[ ! -f $WINEPREFIX/.made ]]; then
      "$wine" wineboot -i >/dev/null 2>&1 || true
      /usr/lib/wine/wineserver -w
      touch "$WINEPREFIX/.made"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
if [[ -n ${WINE_DESKTOP:-} ]]; then
  "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$WINE_DESKTOP" /f >/dev/null 2>&1
  # A desktop already made keeps its size.
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -w
fi
if [[ ${WINE_RUN_ALONE:-0} != 1 ]]; then
  exec "$wine" "$@"
fi
status=0
"$wine" "$@" || status=$?
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit "$status"
