#!/usr/bin/env bash
# scripts/run's start of the stand-in, under the usual umask 022 in a fresh home: the data
# folder and the log must be private, and the printed e-mails address must carry its key.
set -euo pipefail
standin="$1"
repo="$2"
work="$(mktemp -d)"
cleanup() {
  stop_standin || true
  rm -rf "$work"
}
trap cleanup EXIT
umask 022
export HOME="$work/home"
unset XDG_DATA_HOME

. "$repo/scripts/lib/standin.bash"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
mode() { stat -c %a "$1"; }

data="$HOME/.local/share/quellix-backend"
start_standin "$standin" "$data"
[ "$(mode "$data")" = 700 ] || fail "new data folder is $(mode "$data")"
[ "$(mode "$standin_log")" = 600 ] || fail "new log is $(mode "$standin_log")"
case "$standin_mail" in
  "$standin_url/dev/mail?key="?*) ;;
  *) fail "e-mails address without its key: '$standin_mail'" ;;
esac
stop_standin

# A folder and log left open by an earlier version are made private on the next start.
chmod 755 "$data"
chmod 644 "$standin_log"
start_standin "$standin" "$data"
[ "$(mode "$data")" = 700 ] || fail "existing data folder stayed $(mode "$data")"
[ "$(mode "$standin_log")" = 600 ] || fail "existing log stayed $(mode "$standin_log")"
echo "ok"
