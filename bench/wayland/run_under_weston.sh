#!/usr/bin/env bash
# Runs a program under a private weston, as tests/wayland/run_under_weston.sh
# does for the GUI test (headless backend, pixman renderer, its own runtime
# folder and socket, GTK on Wayland, no X display), with an output of a size
# a user's screen has and weston's process id in WESTON_PID, so the
# benchmark can read its CPU time. What weston and the clients it starts print
# goes to its log. Weston is stopped however the program
# ends; its log is printed when the program fails.
# Usage: run_under_weston.sh [--width W] [--height H] PROGRAM [ARGS...]
set -uo pipefail

width=1920
height=1080
while [[ $# -gt 0 ]]; do
  case $1 in
    --width) width=$2; shift 2 ;;
    --height) height=$2; shift 2 ;;
    *) break ;;
  esac
done
program=$1
shift

if ! command -v weston >/dev/null; then
  echo "weston is not installed (scripts/bootstrap.sh installs it): cannot run" \
    "$program under Wayland" >&2
  exit 1
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/weston-bench-XXXXXX") || exit 1
chmod 700 "$runtime"
socket=wayland-bench-$$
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
XDG_RUNTIME_DIR=$runtime setsid weston --backend=headless-backend.so --use-pixman \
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
  WESTON_PID="$weston_pid" "$program" "$@"
status=$?
if [[ $status -ne 0 ]]; then
  echo "== $program exited with status $status" >&2
  print_log
fi
exit $status
