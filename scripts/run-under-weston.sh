#!/usr/bin/env bash
# Runs a program under a private weston: the headless backend (no display
# server or device of its own) in a fresh runtime folder with its own socket,
# GTK on Wayland and no X display, weston's process id in WESTON_PID and its
# renderer in WESTON_RENDERER. The
# debug protocols let a test take screenshots (weston-screenshooter). The
# renderer is pixman (weston's software one, which keeps a client's buffer
# until the next arrives) or gl (Mesa's, on the CPU here without a GPU, which
# copies and releases it as GNOME's and KDE's compositors do). What weston
# and its clients print goes to its log. Weston is stopped however the
# program ends; its log is printed when the program fails.
# Usage: run-under-weston.sh [--renderer pixman|gl] [--width W] [--height H]
#                            PROGRAM [ARGS...]
set -uo pipefail

renderer=pixman
width=1024
height=768
while [[ $# -gt 0 ]]; do
  case $1 in
    --renderer) renderer=$2; shift 2 ;;
    --width) width=$2; shift 2 ;;
    --height) height=$2; shift 2 ;;
    *) break ;;
  esac
done
case $renderer in
  pixman) renderer_option=--use-pixman ;;
  gl) renderer_option=--use-gl ;;
  *) echo "unknown renderer $renderer (pixman or gl)" >&2; exit 2 ;;
esac
program=$1
shift

if ! command -v weston >/dev/null || ! command -v weston-screenshooter >/dev/null; then
  echo "weston is not installed (scripts/bootstrap.sh installs it): cannot run" \
    "$program under Wayland" >&2
  exit 1
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/weston-XXXXXX") || exit 1
chmod 700 "$runtime"
socket=wayland-private-$$
log=$runtime/weston.log
weston_pid=

stop_weston() {
  if [[ -n $weston_pid ]]; then
    # Its own session: the shell and keyboard clients it launched go with it.
    kill -- -"$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    weston_pid=
  fi
}
print_log() {
  echo "weston's log:" >&2
  cat "$log" >&2 2>/dev/null || echo "(none written)" >&2
}
cleanup() {
  stop_weston
  rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# No idle timeout: the shell would fade and lock the screen under a slow run.
XDG_RUNTIME_DIR=$runtime setsid weston --backend=headless-backend.so "$renderer_option" --debug \
  --no-config --idle-time=0 --width="$width" --height="$height" --socket="$socket" \
  --log="$log" >>"$log" 2>&1 &
weston_pid=$!

for ((i = 0; i < 300; i++)); do
  [[ -S $runtime/$socket ]] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    wait "$weston_pid"
    echo "weston could not start (exit status $?)" >&2
    print_log
    weston_pid=
    exit 1
  fi
  sleep 0.1
done
if [[ ! -S $runtime/$socket ]]; then
  echo "weston opened no socket within 30 s" >&2
  print_log
  exit 1
fi

env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" GDK_BACKEND=wayland \
  WESTON_PID="$weston_pid" WESTON_RENDERER="$renderer" "$program" "$@"
status=$?
if [[ $status -ne 0 ]]; then
  echo "== $program exited with status $status" >&2
  print_log
fi
exit $status
