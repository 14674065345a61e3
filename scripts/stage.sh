# Sourced by the test scripts. `stage NAME COMMAND [ARG...]` runs one stage
# and then says how long it took: wall time, and CPU time (user + system of
# everything the stage started), since on a shared or busy machine the wall
# time alone does not tell a slow stage from a starved one. With
# VESK_STAGE_TIMES naming a file, each stage also adds a line
# "NAME<TAB>WALL<TAB>CPU" to it (seconds), for .ci/run's summary.

# CPU time of this shell's finished children, in clock ticks: fields 16 and
# 17 (cutime, cstime) of /proc/PID/stat, counted after the command name,
# which may itself hold spaces.
stage_child_ticks() {
  local stat fields
  stat=$(< "/proc/$$/stat")
  read -r -a fields <<< "${stat##*) }"
  echo $(( fields[13] + fields[14] ))
}

stage() {
  local name=$1; shift
  local start ticks wall cpu
  start=$(date +%s)
  ticks=$(stage_child_ticks)
  "$@"
  wall=$(( $(date +%s) - start ))
  cpu=$(( ($(stage_child_ticks) - ticks) / $(getconf CLK_TCK) ))
  printf '=== stage %s: %d s wall, %d s CPU (user+sys)\n' "$name" "$wall" "$cpu"
  if [ -n "${VESK_STAGE_TIMES:-}" ]; then
    printf '%s\t%d\t%d\n' "$name" "$wall" "$cpu" >> "$VESK_STAGE_TIMES"
  fi
}
