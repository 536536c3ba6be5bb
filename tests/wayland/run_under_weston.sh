#!/usr/bin/env bash
# Runs a GUI test program under a private weston: the headless backend (no
# display server or device of its own) in a fresh runtime folder with its own
# socket, GTK on Wayland and no X display. The pixman renderer and the debug
# protocols let the test take screenshots (weston-screenshooter). Weston is
# stopped however the program ends; its log is printed when the program fails.
# Usage: run_under_weston.sh PROGRAM [ARGS...]
set -uo pipefail

program=$1
shift

if ! command -v weston >/dev/null || ! command -v weston-screenshooter >/dev/null; then
  echo "weston is not installed (scripts/bootstrap.sh installs it): cannot run" \
    "$program under Wayland" >&2
  exit 1
fi

runtime=$(mktemp -d "${TMPDIR:-/tmp}/weston-test-XXXXXX") || exit 1
chmod 700 "$runtime"
socket=wayland-test-$$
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
XDG_RUNTIME_DIR=$runtime setsid weston --backend=headless-backend.so --use-pixman --debug \
  --no-config --idle-time=0 --width=1024 --height=768 --socket="$socket" --log="$log" &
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
  "$program" "$@"
status=$?
if [[ $status -ne 0 ]]; then
  echo "== $program exited with status $status" >&2
  print_log
fi
exit $status
