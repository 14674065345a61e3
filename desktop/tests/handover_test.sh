#!/usr/bin/env bash
# One phone per session, end to end: a real phone registered with a real
# iax-testserver; later starts hand it a number or a link and exit 0, and the
# server sees the calls through the account. A malformed link is refused by
# the starting process and reaches nobody; a crashed phone's socket and lock
# do not stop the next phone. (That a link to any other host carries no
# credentials is shown where the dial string is made: calllink_test and
# engine_calls_test.)
# usage: handover_test.sh VESKPHONE IAX_TESTSERVER SERVER_CONF
set -euo pipefail
phone=$1 server=$2 conf=$3
. "$(dirname "$0")/phone_session.sh"
store_account bob

# The first start dials its own --dial once it is wired.
"$phone" --dial 7000 >"$work/phone.log" 2>&1 &
pids+=($!)
wait_for '"registered".*"bob"' "$work/server.log"
wait_for '"local":"7000".*"user":"bob"' "$work/server.log"

# A second start with a number: handed over, exit 0, the call goes through the account.
timeout 30 "$phone" --dial 7001 >"$work/out.log" || fail "--dial handed over with status $?"
grep -q "the running phone dials 7001" "$work/out.log" || fail "no message for a dialled hand-over"
wait_for '"local":"7001".*"user":"bob"' "$work/server.log"

# A link to the account's own server dials through the account.
timeout 30 "$phone" "iax:127.0.0.1:$port/7002" || fail "link to the account's server: status $?"
wait_for '"local":"7002".*"user":"bob"' "$work/server.log"

# A telephone link as a web page writes it: through the account, separators dropped.
timeout 30 "$phone" "tel:70-0 4" || fail "tel: link: status $?"
wait_for '"local":"7004".*"user":"bob"' "$work/server.log"

# Malformed: refused by the start itself, status 1, nothing dialled.
calls_before=$(grep -c '"event":"call"' "$work/server.log" || true)
if timeout 30 "$phone" "iax:127.0.0.1:$port/6 03" 2>"$work/err.log"; then fail "a malformed link was accepted"; fi
grep -q "cannot dial" "$work/err.log" || fail "no message for a malformed link"
# A start with nothing to dial is answered too (the phone comes to the front).
timeout 30 "$phone" || fail "a plain second start: status $?"
sleep 1
[ "$(grep -c '"event":"call"' "$work/server.log" || true)" = "$calls_before" ] || fail "a refused start placed a call"

# With calls on both of the phone's lines: refused, status 2, the reason said.
for number in 600 601; do
  timeout 30 "$phone" --dial $number || fail "--dial $number: status $?"
  wait_for "\"local\":\"$number\".*\"user\":\"bob\"" "$work/server.log"
done
status=0; timeout 30 "$phone" --dial 602 2>"$work/err.log" || status=$?
[ "$status" = 2 ] || fail "a start with no free line: status $status"
grep -q "refused 602: no free line" "$work/err.log" || fail "no reason for the refusal: $(cat "$work/err.log")"

# A phone that crashed leaves its socket and lock behind; a new start is the phone.
kill -9 "${pids[1]}"; wait "${pids[1]}" 2>/dev/null || true
[ -S "$XDG_RUNTIME_DIR/veskphone.socket" ] || fail "expected the crashed phone's socket"
"$phone" >"$work/phone2.log" 2>&1 &
pids+=($!)
# It is the phone once it registers (so the start below does not race it for the lock).
for _ in $(seq 300); do [ "$(grep -c '"registered"' "$work/server.log")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c '"registered"' "$work/server.log")" -ge 2 ] || fail "the new phone did not register"
timeout 30 "$phone" --dial 7003 || fail "a start after a crash: status $?"
wait_for '"local":"7003".*"user":"bob"' "$work/server.log"
kill -0 "${pids[2]}" || fail "the new phone did not stay"
echo "handover test passed"
