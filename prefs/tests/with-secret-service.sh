#!/bin/sh
# with-secret-service.sh PROGRAM [ARGS...]
# Runs PROGRAM inside a private D-Bus session with a freshly unlocked
# gnome-keyring Secret Service, so the keyring path is tested without a
# desktop and without touching the user's own keyring. Exits 77 (skipped)
# when no such service can be started here.
for tool in dbus-run-session gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed; the keyring path is not tested"
    exit 77
  fi
done

exec dbus-run-session -- sh -c '
  # A throw-away keyring in this test'"'"'s own XDG_DATA_HOME; its unlock
  # password protects nothing.
  if ! printf %s vesk-test-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; then
    echo "SKIP: gnome-keyring-daemon did not start; the keyring path is not tested"
    exit 77
  fi
  VESK_TEST_SECRET_SERVICE=1 exec "$@"
' sh "$@"
