#!/bin/sh
# Runs a counted driver (see counted_region.h) under callgrind and prints the
# instructions it executed per unit of work, with the driver's other figures.
# Instruction counts hardly move on a busy machine, unlike times.
# Usage: callgrind_count.sh [--at-most=<instructions>] <driver> [arguments...]
# With --at-most, it fails where the driver's count per unit passes that bound.
set -eu
bound=""
case "${1:-}" in
  --at-most=*)
    bound="${1#--at-most=}"
    shift
    ;;
esac
out=$(mktemp)
trap 'rm -f "$out" "$out.log"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" "$@" >"$out.log" 2>/dev/null
total=$(awk '/^totals:/ { print $2 }' "$out")
awk -v total="$total" -v name="$(basename "$1")" -v bound="$bound" '
  $1 == "units" {
    per = total / $2
    printf "%s: %.0f instructions per %s (%d counted)\n", name, per, $3, $2
    if (bound != "" && per > bound + 0) {
      printf "%s: more than the %d instructions per %s it is held to\n", name, bound, $3
      failed = 1
    }
    next
  }
  { printf "%s: %s\n", name, $0 }
  END { exit failed }' "$out.log"
