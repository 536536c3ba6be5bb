#!/bin/sh
# with_made_up_meminfo.sh FILE PROGRAM [ARGUMENT...]
#
# Runs PROGRAM in a private mount namespace where FILE is bound over
# /proc/meminfo: it sees another machine's memory, while the rest of the
# machine keeps the real file. That takes root; where it cannot be done,
# PROGRAM runs as it is with MADE_UP_MEMINFO_UNAVAILABLE saying why (its tests
# skip), else with MADE_UP_MEMINFO naming FILE.
set -u
fake=$1
shift

bind='mount --bind "$1" /proc/meminfo'
if [ "$(id -u)" -ne 0 ]; then
  reason="not root"
elif ! command -v unshare >/dev/null 2>&1; then
  reason="no unshare command"
elif ! unshare --mount sh -c "$bind" sh "$fake" 2>/dev/null; then
  reason="a private mount namespace or the bind mount was refused"
else
  reason=
fi
if [ -n "$reason" ]; then
  MADE_UP_MEMINFO_UNAVAILABLE=$reason exec "$@"
fi
# unshare makes the new namespace's mounts private: nothing leaks out.
MADE_UP_MEMINFO=$fake exec unshare --mount sh -c "$bind"' && shift && exec "$@"' \
  sh "$fake" "$@"
