# Sourced by the test command. `step <name> <command>...` runs one step of it
# and notes its wall-clock time and the processor time of everything it ran
# (user + system, all processors); print_step_times prints the table. A step
# that fails ends the script (set -e) and is shown as failed.
_step_rows=()
_step_name=""

# Processor seconds of this shell's waited-for children, to the hundredth.
_step_cpu() {
  awk -v tick="$(getconf CLK_TCK)" '{ printf "%.2f", ($16 + $17) / tick }' "/proc/$$/stat"
}

_step_close() {
  local status="$1"
  local wall cpu
  wall=$(awk -v a="$_step_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
  cpu=$(awk -v a="$_step_cpu0" -v b="$(_step_cpu)" 'BEGIN { printf "%.0f", b - a }')
  _step_rows+=("$(printf '%-10s %8s s %10s s  %s' "$_step_name" "$wall" "$cpu" "$status")")
  _step_name=""
}

step() {
  _step_name="$1"
  shift
  _step_start=$EPOCHREALTIME
  _step_cpu0=$(_step_cpu)
  "$@"
  _step_close ok
}

print_step_times() {
  if [[ -n "$_step_name" ]]; then _step_close failed; fi
  echo "step        wall        processor"
  printf '%s\n' "${_step_rows[@]}"
}
