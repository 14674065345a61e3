#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end a real phone as its Close button does: its
# call is hung up (the server sees HANGUP), its registration released, the
# call kept in the register, the socket and lock removed, exit status 0, all
# within 2 s. While the first-start settings dialog waits for the user, a
# second start is answered at once (queued), and a signal ends the phone
# without registering.
# usage: endsignals_test.sh VESKPHONE IAX_TESTSERVER SERVER_CONF
set -euo pipefail
phone=$1 server=$2 conf=$3
. "$(dirname "$0")/phone_session.sh"
# Job control, so that the phones in the background do not start with SIGINT
# ignored as a script's background jobs do.
set -m

count() { grep -c -- "$1" "$2" 2>/dev/null || true; }
registered_calls() { grep -c '^calls\\.*\\callerIdNumber=600$' "$settings" 2>/dev/null || true; }

# end_phone PID SIGNAL: sends it and checks the exit: status 0, within 2 s,
# nothing left in the runtime folder.
end_phone() {
  local started ended status=0
  started=$(date +%s%N)
  kill -s "$2" "$1"
  wait "$1" || status=$?
  ended=$(date +%s%N)
  [ "$status" = 0 ] || fail "SIG$2: exit status $status"
  [ $(( (ended - started) / 1000000 )) -le 2000 ] || fail "SIG$2: took $(( (ended - started) / 1000000 )) ms"
  [ ! -e "$XDG_RUNTIME_DIR/veskphone.socket" ] || fail "SIG$2: the socket is left"
  [ ! -e "$XDG_RUNTIME_DIR/veskphone.lock" ] || fail "SIG$2: the lock is left"
}

store_account bob
for signal in TERM INT HUP; do
  registrations=$(count '"registered".*"bob"' "$work/server.log")
  calls=$(count '"local":"600".*"user":"bob"' "$work/server.log")
  hangups=$(count '"event":"hangup"' "$work/server.log")
  releases=$(count '"unregistered".*"bob"' "$work/server.log")
  kept=$(registered_calls)

  "$phone" >"$work/phone.log" 2>&1 &
  pid=$!
  for _ in $(seq 300); do [ "$(count '"registered".*"bob"' "$work/server.log")" -gt "$registrations" ] && break; sleep 0.1; done
  timeout 30 "$phone" --dial 600 >/dev/null || fail "--dial 600: status $?"
  for _ in $(seq 300); do [ "$(count '"local":"600".*"user":"bob"' "$work/server.log")" -gt "$calls" ] && break; sleep 0.1; done
  [ "$(count '"local":"600".*"user":"bob"' "$work/server.log")" -gt "$calls" ] || fail "SIG$signal: no call to 600"
  sleep 1  # the echo answers; the call is up

  end_phone "$pid" "$signal"
  for _ in $(seq 50); do [ "$(count '"unregistered".*"bob"' "$work/server.log")" -gt "$releases" ] && break; sleep 0.1; done
  [ "$(count '"event":"hangup"' "$work/server.log")" -gt "$hangups" ] || fail "SIG$signal: the server saw no HANGUP"
  [ "$(count '"unregistered".*"bob"' "$work/server.log")" -gt "$releases" ] || fail "SIG$signal: the registration was not released"
  [ "$(registered_calls)" -gt "$kept" ] || fail "SIG$signal: the call is not in the register"
done

# The first start with no user name waits in the settings dialog.
store_account ""
registrations=$(count '"registered"' "$work/server.log")
calls=$(count '"event":"call"' "$work/server.log")
"$phone" >"$work/phone.log" 2>&1 &
pid=$!
for _ in $(seq 300); do [ -S "$XDG_RUNTIME_DIR/veskphone.socket" ] && break; sleep 0.1; done
status=0; timeout 5 "$phone" --dial 600 >"$work/out.log" 2>&1 || status=$?
[ "$status" = 4 ] || fail "a start during the first-start dialog: status $status ($(cat "$work/out.log"))"
grep -q "the running phone dials 600 once its settings dialog is closed" "$work/out.log" || fail "no message for a queued call"
end_phone "$pid" TERM
sleep 0.5
[ "$(count '"registered"' "$work/server.log")" = "$registrations" ] || fail "the phone ended from its dialog registered"
[ "$(count '"event":"call"' "$work/server.log")" = "$calls" ] || fail "a queued call was placed by a phone ending"
echo "end signals test passed"
