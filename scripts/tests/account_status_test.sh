#!/usr/bin/env bash
# scripts/run.sh starts the demo server only while the phone has no account of
# its own: account-status.sh over settings files as the phone writes them.
# usage: account_status_test.sh ACCOUNT_STATUS_SH
set -euo pipefail
status_sh=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect WORD NAME: the settings file on standard input gives WORD.
expect() {
  cat >"$work/VeskPhone.conf"
  local got
  got=$("$status_sh" "$work/VeskPhone.conf")
  if [ "$got" != "$1" ]; then echo "FAIL: $2: expected $1, got $got" >&2; failures=$((failures + 1)); fi
}

[ "$("$status_sh" "$work/absent.conf")" = none ] || { echo "FAIL: no settings file" >&2; failures=$((failures + 1)); }

expect none "the built-in account, no user yet" <<'CONF'
[accounts]
Default_Account\alias=Default
Default_Account\server=127.0.0.1
Default_Account\username=
defaultAccountId=Default_Account
CONF

expect none "user name written as an empty string" <<'CONF'
[accounts]
Default_Account\username=""
CONF

expect own "one account on a real server" <<'CONF'
[General]
username=not-an-account
[accounts]
Default_Account\server=pbx.example.com
Default_Account\username=alice
defaultAccountId=Default_Account
CONF

expect own "two accounts, the second configured" <<'CONF'
[accounts]
Default_Account\server=127.0.0.1
Default_Account\username=
work\server=pbx.example.com:4570
work\username=carol
defaultAccountId=work
CONF

expect demo "one account on the demo server" <<'CONF'
[accounts]
Default_Account\server=127.0.0.1
Default_Account\username=bob
CONF

expect demo "two accounts, one on the demo server (no server key: localhost)" <<'CONF'
[accounts]
home\server=pbx.example.com
home\username=alice
lab\username=bob
CONF

expect none "a user name outside the accounts" <<'CONF'
[misc]
acc\username=bob
CONF

[ "$failures" -eq 0 ] && echo "account status test passed"
exit "$failures"
