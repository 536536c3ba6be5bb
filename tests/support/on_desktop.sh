#!/bin/sh
# Runs a command on the X display in $DISPLAY under the desktop named first:
#   bare        nothing but the X server
#   openbox     a window manager (reparents windows into decorated frames)
#   composited  openbox and the xcompmgr compositing manager, as GNOME, KDE
#               and Xfce compose an X11 screen
#   mutter      GNOME's window manager, which composites the screen itself
#   kwin        KDE's window manager, compositing through OpenGL (Mesa)
# and stops what it started when the command ends.
#   on_desktop.sh DESKTOP COMMAND [ARGUMENT...]
set -u
desktop=$1
shift
# How long a desktop may take to come up. Measured for mutter and KWin:
# ~0.3 s on an idle machine, ~1 s on two cores with four busy loops on them,
# ~2 s on one core with eight.
wait_seconds=30
started=""
groups=""
scratch=""
stop() {
  [ -n "$started" ] && kill $started 2>/dev/null
  for group in $groups; do
    kill -TERM -"$group" 2>/dev/null
  done
  wait
  # The session bus and what it started are not our children: wait until
  # the whole group has gone.
  for group in $groups; do
    tries=0
    while kill -0 -"$group" 2>/dev/null; do
      tries=$((tries + 1))
      if [ $tries -gt 200 ]; then
        kill -KILL -"$group" 2>/dev/null
        break
      fi
      sleep 0.05
    done
  done
  [ -n "$scratch" ] && rm -rf "$scratch"
}
trap stop EXIT
# A signal ends the script through stop too.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# fail MESSAGE: says why the desktop is not there, with what it printed.
fail() {
  echo "on_desktop.sh: $1" >&2
  [ -n "$scratch" ] && [ -s "$scratch/log" ] && sed 's/^/  /' "$scratch/log" >&2
  exit 1
}

# Whether process $1 runs: not gone, nor a zombie its parent has not reaped.
alive() {
  stat=$(cat /proc/"$1"/stat 2>/dev/null) || return 1
  state=${stat##*) }
  [ "${state%% *}" != Z ]
}

# wait_until WHAT CHECK...: runs CHECK until it succeeds; fails naming WHAT
# when what was started has ended or after $wait_seconds.
wait_until() {
  what=$1
  shift
  deadline=$(($(date +%s) + wait_seconds))
  until "$@"; do
    for pid in $started $groups; do
      alive "$pid" || fail "$what: it exited"
    done
    [ "$(date +%s)" -lt $deadline ] || fail "$what within $wait_seconds s"
    sleep 0.05
  done
}

# A window manager names its check window on the root window.
window_manager_runs() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# A compositing manager owns the screen's _NET_WM_CM_S selection, which is
# how GTK tells a composited screen; no X utility of Debian's shows it.
screen_is_composited() {
  python3 - 2>/dev/null <<'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultScreen.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(2)
name = b"_NET_WM_CM_S%d" % x.XDefaultScreen(display)
sys.exit(0 if x.XGetSelectionOwner(display, x.XInternAtom(display, name, 0)) else 1)
EOF
}

# start_in_session WINDOW_MANAGER...: runs a window manager that wants a
# session bus on one of its own, in a new process group so that stopping the
# group stops the bus and whatever the bus started. Its runtime and settings
# folders are fresh each time, as a new user's: nothing from an earlier run
# (KWin turns OpenGL off after a crash) and nothing written into $HOME. Qt
# is told X11: kwin_x11 picks it itself, but the shortcut daemon that the bus
# starts for KWin would follow a caller's QT_QPA_PLATFORM=wayland and crash
# again and again. The output (the bus's fd limit, missing DPMS and colord,
# Qt's chatter) goes to a log that is shown if the desktop fails to start.
start_in_session() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/on_desktop.XXXXXX") || exit 1
  mkdir -m 700 "$scratch/runtime" "$scratch/config" "$scratch/cache" "$scratch/data" || exit 1
  # A child of a shell without job control leads no group, so setsid makes
  # the group in place and $! names it.
  env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" \
    XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data" \
    setsid dbus-run-session -- "$@" >"$scratch/log" 2>&1 &
  groups="$groups $!"
}

case $desktop in
  bare) ;;
  openbox | composited)
    openbox --sm-disable >/dev/null 2>&1 &
    started="$started $!"
    wait_until "openbox did not start" window_manager_runs
    if [ "$desktop" = composited ]; then
      # The tests wait until the screen reports itself composited.
      xcompmgr >/dev/null 2>&1 &
      started="$started $!"
    fi
    ;;
  mutter)
    start_in_session mutter --x11 --replace --sm-disable
    wait_until "mutter did not start" window_manager_runs
    wait_until "mutter did not composite the screen" screen_is_composited
    ;;
  kwin)
    start_in_session kwin_x11 --replace
    wait_until "KWin did not start" window_manager_runs
    wait_until "KWin did not composite the screen" screen_is_composited
    ;;
  *)
    echo "on_desktop.sh: unknown desktop '$desktop'" >&2
    exit 2
    ;;
esac

DESKTOP_UNDER_TEST=$desktop "$@"
