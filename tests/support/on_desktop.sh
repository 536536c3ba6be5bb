#!/bin/sh
# Runs a command on the X display in $DISPLAY under the desktop named first:
#   bare        nothing but the X server
#   openbox     a window manager (reparents windows into decorated frames)
#   composited  openbox and the xcompmgr compositing manager, as GNOME, KDE
#               and Xfce compose an X11 screen
# and stops what it started when the command ends.
#   on_desktop.sh DESKTOP COMMAND [ARGUMENT...]
set -u
desktop=$1
shift
started=""
stop() {
  [ -n "$started" ] && kill $started 2>/dev/null
  wait
}
trap stop EXIT

# Until the window manager has named its check window on the root window.
wait_for_window_manager() {
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
      echo "on_desktop.sh: openbox did not start" >&2
      exit 1
    fi
    sleep 0.05
  done
}

case $desktop in
  bare) ;;
  openbox | composited)
    openbox --sm-disable >/dev/null 2>&1 &
    started="$started $!"
    wait_for_window_manager
    if [ "$desktop" = composited ]; then
      # The tests wait until the screen reports itself composited.
      xcompmgr >/dev/null 2>&1 &
      started="$started $!"
    fi
    ;;
  *)
    echo "on_desktop.sh: unknown desktop '$desktop'" >&2
    exit 2
    ;;
esac

DESKTOP_UNDER_TEST=$desktop "$@"
