#!/usr/bin/env bash
# Installs what is missing, builds and runs the phone. While no account has a
# user name yet, or an account uses the local demo server's address, a demo
# server answers on 127.0.0.1:4569 for as long as the phone runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Only what building and running need: the test tools are for scripts/test.sh.
"$root/scripts/install-deps.sh" run
# Only the phone and the demo server, without the tests and benchmarks.
"$root/scripts/build.sh" "$root/build/run" --target veskphone --target iax-testserver -DBUILD_TESTING=OFF

settings="${XDG_CONFIG_HOME:-$HOME/.config}/Vesk Software/VeskPhone.conf"
server="$root/build/run/tools/iax-testserver/iax-testserver"
status=$("$root/scripts/account-status.sh" "$settings")
if [ "$status" != own ]; then
  "$server" --config "$root/tools/iax-testserver/example.conf" --bind 127.0.0.1 --port 4569 >/dev/null &
  demo=$!
  trap 'kill "$demo" 2>/dev/null || true' EXIT
  if [ "$status" = none ]; then
    cat <<'MSG'
No account configured yet: a demo IAX2 server runs on 127.0.0.1:4569.
In the settings dialog enter user "bob", password "bobpw" (server 127.0.0.1),
then dial 600 (echo), 601 (tone), 602 (rings), 603 (busy), 604 (rejects).
MSG
  else
    echo "Your account uses the demo IAX2 server: it runs on 127.0.0.1:4569 while the phone runs."
  fi
fi
"$root/build/run/app/veskphone" "$@"
