# Sourced by the process tests of the phone: a private session (home,
# settings, runtime folder) in a temporary folder, an iax-testserver on a free
# loopback port, and waits with limits. Expects $server and $conf.
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=offscreen VESK_AUDIO_DRIVER=null VESK_PASSWORD_STORE=file
# The machine's logind never hears of a phone under test (sleep_test brings its own).
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Vesk Software"; chmod 700 "$XDG_RUNTIME_DIR"
settings="$XDG_CONFIG_HOME/Vesk Software/VeskPhone.conf"

fail() { echo "FAIL: $*" >&2; echo "--- server:" >&2; cat "$work/server.log" >&2; exit 1; }
# wait_for PATTERN FILE: up to 30 s for a line to appear.
wait_for() { for _ in $(seq 300); do grep -q -- "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done; fail "no '$1' in $2"; }

"$server" --config "$conf" --bind 127.0.0.1 --port 0 >"$work/server.log" 2>&1 </dev/null &
pids+=($!)
wait_for '"listening"' "$work/server.log"
port=$(sed -n 's/.*"port":\([0-9]*\).*/\1/p' "$work/server.log" | head -1)

# store_account USER: the phone's settings with one account at the test server.
store_account() {
  cat >"$settings" <<CONF
[accounts]
defaultAccountId=acc
acc\\alias=test
acc\\server=127.0.0.1:$port
acc\\username=$1
acc\\password=bobpw
acc\\registerAccount=true
acc\\codec=ulaw
CONF
}
