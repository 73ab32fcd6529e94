# Starting and stopping the local stand-in backend; sourced by scripts/run (and its test).

# Starts the stand-in binary $1 on a free loopback port with its data in folder $2, and waits
# until it reports its addresses. Sets standin_pid, standin_url, standin_mail (the e-mails
# page with its key) and standin_log. Fails with the log's text when the stand-in does not start.
start_standin() {
  local binary="$1" data="$2"
  # The folder holds the accounts, the signing secret and the key of the e-mails page, and
  # the log names that page's full address: both are the user's alone.
  mkdir -p -m 700 "$data"
  if [ -O "$data" ]; then chmod 700 "$data"; fi
  standin_log="$data/stand-in.log"
  (umask 077 && : >"$standin_log")
  chmod 600 "$standin_log"
  "$binary" --port 0 --data "$data" --dev >"$standin_log" 2>&1 &
  standin_pid=$!

  standin_url=""
  standin_mail=""
  # Up to a minute: a sanitized build on a busy machine (the test run) starts slowly.
  local deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    # The e-mails line is printed last, after the address.
    standin_mail="$(sed -n 's/^E-mails sent: \(http:\/\/127\.0\.0\.1:[0-9]*\/dev\/mail?key=[0-9a-f]*\)$/\1/p' "$standin_log" | head -n 1)"
    standin_url="$(sed -n 's/^Listening on \(http:\/\/127\.0\.0\.1:[0-9]*\)$/\1/p' "$standin_log" | head -n 1)"
    [ -n "$standin_url" ] && [ -n "$standin_mail" ] && return 0
    if ! kill -0 "$standin_pid" 2>/dev/null; then
      echo "The local backend stand-in did not start:" >&2
      cat "$standin_log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "The local backend stand-in did not report its address; see $standin_log" >&2
  return 1
}

# Stops the stand-in started by start_standin, if it still runs.
stop_standin() {
  if [ -n "${standin_pid:-}" ] && kill -0 "$standin_pid" 2>/dev/null; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
}
