#!/usr/bin/env bash
# The machine going to sleep, with a stand-in logind (python3-dbusmock's
# template) on a private bus in the role of the system bus. The phone holds a
# delay inhibitor; when the sleep is announced its call ends ("Dropped" with
# the reason) and its registration is released, and the server has seen the
# release before the phone lets the inhibitor go. After the resume the phone
# registers again (a new registration, with a fresh call token) within 2 s
# and holds the inhibitor again. Prints the times it measured.
# usage: sleep_test.sh VESKPHONE IAX_TESTSERVER SERVER_CONF
set -euo pipefail
phone=$1 server=$2 conf=$3
. "$(dirname "$0")/phone_session.sh"
control="$(dirname "$0")/logind_control.py"
count() { grep -c -- "$1" "$2" 2>/dev/null || true; }

export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus_socket"
dbus-daemon --session --address="$DBUS_SYSTEM_BUS_ADDRESS" --nofork --nopidfile >"$work/bus.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/system_bus_socket" ] && break; sleep 0.1; done
/usr/bin/python3 -m dbusmock --system --template logind >"$work/logind.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.login1 2>/dev/null | grep -q true && break
  sleep 0.1
done

store_account bob
"$phone" --dial 600 >"$work/phone.log" 2>&1 &
pids+=($!)
wait_for '"registered".*"bob"' "$work/server.log"
wait_for '"local":"600".*"user":"bob"' "$work/server.log"
"$control" inhibitor VeskPhone || fail "the phone took no delay inhibitor"
sleep 1  # the echo answers; the call is up

released=$(count '"unregistered".*"bob"' "$work/server.log")
[ "$released" = 0 ] || fail "released before the sleep"
read -r sleep_ms seen < <("$control" sleep VeskPhone "$work/server.log" '"unregistered"') \
  || fail "the phone kept its inhibitor"
[ "$seen" -ge 1 ] || fail "the inhibitor was released before the server saw the release"
grep -q '"event":"hangup"' "$work/server.log" || fail "the call did not end"

registrations=$(count '"event":"registered"' "$work/server.log")
wake_ms=$("$control" wake "$work/server.log" '"event":"registered"' "$registrations") \
  || fail "no registration within 10 s of the resume"
[ "$wake_ms" -le 2000 ] || fail "registered again only after $wake_ms ms"
"$control" inhibitor VeskPhone || fail "no inhibitor after the resume"
echo "sleep: inhibitor released $sleep_ms ms after the announcement, after the server saw the release;" \
     "registered again $wake_ms ms after the resume"
echo "sleep test passed"
