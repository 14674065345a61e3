#!/usr/bin/env bash
# account-status.sh SETTINGS_FILE: tells scripts/run.sh whether the phone has
# an account to use, from the phone's settings file (Qt's INI format, accounts
# as `[accounts]` keys `ID\username=...`, `ID\server=...`). Prints one word:
#   none  no account has a user name yet (or there is no settings file)
#   demo  an account with a user name uses the local demo server's address
#   own   every account with a user name uses some other server
set -euo pipefail
settings=$1
[ -r "$settings" ] || { echo none; exit 0; }
awk '
  function value(line) {
    sub(/^[^=]*=[ \t]*/, "", line); sub(/[ \t\r]*$/, "", line)
    if (line == "\"\"" || line == "@Invalid()") return ""
    if (line ~ /^".*"$/) line = substr(line, 2, length(line) - 2)
    return line
  }
  /^\[/ { section = $0; sub(/[ \t\r]*$/, "", section); next }
  section != "[accounts]" { next }
  /^[^=]+\\username[ \t]*=/ { id = $0; sub(/\\username[ \t]*=.*/, "", id); user[id] = value($0) }
  /^[^=]+\\server[ \t]*=/ { id = $0; sub(/\\server[ \t]*=.*/, "", id); server[id] = value($0) }
  END {
    status = "none"
    for (id in user) {
      if (user[id] == "") continue
      # A stored account without a server key uses localhost.
      host = (id in server) ? server[id] : "localhost"
      if (host ~ /^(127\.0\.0\.1|localhost)(:4569)?$/) { print "demo"; exit }
      status = "own"
    }
    print status
  }
' "$settings"
