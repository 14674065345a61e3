#!/usr/bin/env bash
# A by-hand check, not part of the tests: a call through the sound-server
# driver on a private PipeWire (pipewire + wireplumber + pipewire-pulse),
# echoed by iax-testserver. It prints what the mixer shows of the phone's
# streams during the call and how much of the echo reached the speaker.
# Needs: pipewire-pulse, wireplumber, dbus (dbus-run-session), pulseaudio-utils,
# and iaxcall and iax-testserver built in BUILD (default: build/test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/test}

if [ -z "${VESK_PW_SESSION:-}" ]; then
  run=$(mktemp -d /tmp/vesk-pw.XXXXXX)
  chmod 700 "$run"
  trap 'rm -rf "$run"' EXIT
  XDG_RUNTIME_DIR=$run VESK_PW_SESSION=1 BUILD=$build dbus-run-session -- "$0"
  exit
fi

run=$XDG_RUNTIME_DIR
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
background() { "$@" & pids+=($!); }

background pipewire >"$run/pipewire.log" 2>&1
sleep 1
background wireplumber >"$run/wireplumber.log" 2>&1
background pipewire-pulse >"$run/pipewire-pulse.log" 2>&1
sleep 3
pactl info | grep -i "server name\|server version"
pactl load-module module-null-sink sink_name=vsink >/dev/null
pactl load-module module-null-sink sink_name=vmic >/dev/null
sleep 1
pactl set-default-sink vsink
pactl set-default-source vmic.monitor

printf 'user bob bobpw\n' >"$run/server.conf"
printf 'bobpw\n' >"$run/pw.txt"
background "$build/tools/iax-testserver/iax-testserver" --config "$run/server.conf" --bind 127.0.0.1 --port 4599 \
  >"$run/server.log" 2>&1
sleep 1

# 12 s of 1 kHz into the microphone's sink; what the phone plays from the speaker's monitor.
python3 -c "
import math, struct, sys
sys.stdout.buffer.write(b''.join(struct.pack('<h', int(8000 * math.sin(2 * math.pi * 1000 * i / 8000)))
                                 for i in range(8000 * 12)))" >"$run/tone.raw"
background pacat --raw --format=s16le --rate=8000 --channels=1 -d vmic "$run/tone.raw" 2>/dev/null
background parec --raw --format=s16le --rate=8000 --channels=1 -d vsink.monitor >"$run/heard.raw" 2>/dev/null
# A music player, to see whether the desktop pauses it for the call.
background paplay --raw --property=media.role=music --property=media.name=vesk-music /dev/zero 2>/dev/null

VESK_AUDIO_DEBUG=1 timeout 30 "$build/tools/iaxcall/iaxcall" --audio pulse --server 127.0.0.1:4599 --user bob \
  --password-file "$run/pw.txt" --dial 600 --hangup-after 8 --levels >"$run/call.log" 2>&1 &
call=$!
sleep 5
echo "--- during the call: sink inputs"
pactl list sink-inputs | grep -E "Sink Input #|Corked|media.role|media.name|application.name|application.id|application.icon_name"
echo "--- source outputs"
pactl list source-outputs | grep -E "Source Output #|media.role|media.name|application.name"
status=0
wait "$call" || status=$?
echo "iaxcall exit $status"
echo "--- levels (first and last)"
grep -i level "$run/call.log" | sed -n '1,3p;$p'
python3 - "$run/heard.raw" <<'PY'
import math, struct, sys
data = open(sys.argv[1], 'rb').read()
n = len(data) // 2
samples = struct.unpack('<%dh' % n, data[:n * 2])
blocks = [samples[i:i + 800] for i in range(0, n - 800, 800)]
loud = [b for b in blocks if math.sqrt(sum(x * x for x in b) / len(b)) > 300]
print("speaker monitor: %.1f s recorded, %d of %d 100 ms blocks loud" % (n / 8000, len(loud), len(blocks)))
PY
