#!/usr/bin/env bash
# Installs what is missing, builds and runs the phone. While no account has a
# user name yet, a local demo server answers on 127.0.0.1 (the built-in
# account's server) for as long as the phone runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Only the phone and the demo server: the tests and benchmarks are for scripts/test.sh.
"$root/scripts/build.sh" "$root/build/run" --target veskphone --target iax-testserver

settings="${XDG_CONFIG_HOME:-$HOME/.config}/Vesk Software/VeskPhone.conf"
server="$root/build/run/tools/iax-testserver/iax-testserver"
if [ -x "$server" ] && ! grep -Eq '^username=.+' "$settings" 2>/dev/null; then
  "$server" --config "$root/tools/iax-testserver/example.conf" --bind 127.0.0.1 --port 4569 &
  demo=$!
  trap 'kill "$demo" 2>/dev/null || true' EXIT
  cat <<'MSG'
No account configured yet: a demo IAX2 server runs on 127.0.0.1:4569.
In the settings dialog enter user "bob", password "bobpw" (server 127.0.0.1),
then dial 600 (echo), 601 (tone), 602 (rings), 603 (busy), 604 (rejects).
MSG
fi
"$root/build/run/app/veskphone" "$@"
