#!/bin/sh
# Runs a counted driver (see counted_region.h) under callgrind and prints the
# instructions it executed per unit of work, with the driver's other figures.
# Instruction counts hardly move on a busy machine, unlike times.
# Usage: callgrind_count.sh <driver> [arguments...]
set -eu
out=$(mktemp)
trap 'rm -f "$out" "$out.log"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out" "$@" >"$out.log" 2>/dev/null
total=$(awk '/^totals:/ { print $2 }' "$out")
awk -v total="$total" -v name="$(basename "$1")" '
  $1 == "units" { printf "%s: %.0f instructions per %s (%d counted)\n", name, total / $2, $3, $2; next }
  { printf "%s: %s\n", name, $0 }' "$out.log"
