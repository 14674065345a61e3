#!/usr/bin/env bash
# Every option a program's --help lists is in its manual page and in its
# section of the README, and every option those two name is one the program
# has. A README section belongs to a program when its heading names the
# program in backquotes, e.g. "## `iaxcall`, the command-line phone".
# usage: docs_sync_test.sh README NAME=PROGRAM=MANPAGE...
set -euo pipefail
readme=$1; shift
failures=0

# The long options in standard input, one per line, sorted.
options() { grep -oE -- '--[a-z][a-z0-9-]*[a-z0-9]' | sort -u; }

# The README's sections whose heading names `NAME`.
readme_section() {
  awk -v name="\`$1\`" '/^## /{ inside = index($0, name) > 0; next } inside' "$readme"
}

# compare WHAT EXPECTED ACTUAL: every line of EXPECTED is in ACTUAL.
missing() {
  local gone
  gone=$(comm -23 <(echo "$2") <(echo "$3") | grep . || true)
  if [ -n "$gone" ]; then
    echo "FAIL: $1:" $gone >&2
    failures=$((failures + 1))
  fi
}

for spec in "$@"; do
  IFS='=' read -r name program manpage <<<"$spec"
  help=$(QT_QPA_PLATFORM=offscreen "$program" --help | options)
  # groff writes a hyphen as \-.
  man=$(sed 's/\\-/-/g' "$manpage" | options)
  section=$(readme_section "$name" | options)
  [ -n "$section" ] || { echo "FAIL: the README has no section whose heading names \`$name\`" >&2; failures=$((failures + 1)); }
  missing "$name --help options missing from its manual page" "$help" "$man"
  missing "$name --help options missing from the README" "$help" "$section"
  missing "$name manual page options that --help does not list" "$man" "$help"
  missing "$name README options that --help does not list" "$section" "$help"
done
[ "$failures" -eq 0 ] && echo "documentation in sync"
exit "$failures"
