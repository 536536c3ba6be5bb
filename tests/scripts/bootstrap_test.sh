#!/usr/bin/env bash
# scripts/bootstrap.sh as root and as an ordinary user, with the package tools
# replaced by stand-ins: dpkg-query reports one package missing (or none),
# apt-get and sudo record how they were called. The install goes through sudo
# for a user, straight to apt-get for root, and a refused sudo names the
# packages and fails.
#   bootstrap_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$source_dir/scripts/bootstrap.sh" "$work/"
stubs=$work/stubs
mkdir "$stubs"
cat >"$stubs/dpkg-query" <<'STUB'
#!/bin/sh
# The last argument is the package asked about.
for last; do :; done
[ "$last" = "${MISSING:-}" ] && exit 1
echo "install ok installed"
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}" >>"$CALLS"
STUB
cat >"$stubs/sudo" <<'STUB'
#!/bin/sh
echo "sudo" >>"$CALLS"
[ "${SUDO_REFUSES:-}" = 1 ] && { echo "sudo: refused" >&2; exit 1; }
exec "$@"
STUB
chmod 755 "$stubs"/*

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# run USER VAR=VALUE...: bootstrap.sh as USER (root: as it is) with the
# stand-ins first on PATH; sets $status, $calls and $errors.
run() {
  local user=$1
  shift
  : >"$work/calls"
  chmod 666 "$work/calls"
  local command=(env PATH="$stubs:$PATH" CALLS="$work/calls" "$@" bash "$work/bootstrap.sh")
  if [[ $user != root ]]; then
    command=(runuser -u "$user" -- "${command[@]}")
  fi
  status=0
  "${command[@]}" >"$work/out" 2>"$work/errors" || status=$?
  calls=$(cat "$work/calls")
  errors=$(cat "$work/errors")
}

run root
[[ $status -eq 0 && -z $calls ]] || fail "root, nothing missing: status $status, calls '$calls'"

run root MISSING=xcompmgr
[[ $status -eq 0 ]] || fail "root: status $status ($errors)"
[[ $calls == *"apt-get install -y -q --no-install-recommends xcompmgr DEBIAN_FRONTEND=noninteractive"* ]] ||
  fail "root: apt-get not called to install xcompmgr: '$calls'"
[[ $calls != *sudo* ]] || fail "root went through sudo"

if [[ $(id -u) -eq 0 ]] && id nobody >/dev/null 2>&1; then
  run nobody
  [[ $status -eq 0 && -z $calls ]] || fail "user, nothing missing: status $status, calls '$calls'"

  run nobody MISSING=xcompmgr
  [[ $status -eq 0 ]] || fail "user with sudo: status $status ($errors)"
  [[ $errors == *"xcompmgr"*"sudo"* ]] || fail "user: not told before sudo asks: '$errors'"
  [[ $(grep -c '^sudo$' <<<"$calls") -eq 2 && $calls == *"apt-get install"*"xcompmgr"* ]] ||
    fail "user: the update and the install not both through sudo: '$calls'"

  run nobody MISSING=xcompmgr SUDO_REFUSES=1
  [[ $status -ne 0 ]] || fail "user, sudo refused: succeeded"
  [[ $errors == *"apt-get install --no-install-recommends xcompmgr"* ]] ||
    fail "user, sudo refused: what to install not said: '$errors'"
  [[ $calls != *"apt-get"* ]] || fail "user, sudo refused: apt-get ran: '$calls'"
else
  echo "the user paths need root (runuser) and a user 'nobody': not run" >&2
fi

if [[ $failures -ne 0 ]]; then
  exit 1
fi
echo "bootstrap paths: all as expected"
