#!/usr/bin/env bash
# Builds the fuzz programs (clang, libFuzzer) and runs each from its seed
# folders within one total budget: NURAX_FUZZ_TOTAL_SECONDS (300 by default)
# split evenly, at least 10 s each; NURAX_FUZZ_SECONDS, when set, gives each
# program that time instead. A crash fails the script; the input that caused
# it stays under build/fuzz/artifacts/ to be turned into a regression
# fixture.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

targets="$(grep -c . build/fuzz/fuzz_targets.txt || true)"
if [[ -n "${NURAX_FUZZ_SECONDS:-}" ]]; then
  seconds="$NURAX_FUZZ_SECONDS"
else
  total="${NURAX_FUZZ_TOTAL_SECONDS:-300}"
  seconds=$(( total / (targets > 0 ? targets : 1) ))
  if (( seconds < 10 )); then seconds=10; fi
fi
echo "fuzzing $targets programs for ${seconds}s each"

status=0
while IFS=$'\t' read -r name program seeds; do
  corpus="build/fuzz/corpus/$name"
  artifacts="build/fuzz/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  seed_folders=()
  IFS=';' read -r -a listed <<<"$seeds"
  for folder in "${listed[@]}"; do
    if [[ -d "$folder" ]]; then seed_folders+=("$folder"); fi
  done
  echo "fuzzing $name for ${seconds}s"
  if ! "$program" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "${seed_folders[@]}" \
      >"build/fuzz/$name.log" 2>&1; then
    tail -n 40 "build/fuzz/$name.log"
    echo "FAILED: $name; its input is in $root/$artifacts/ (make it a test fixture)"
    status=1
  fi
done <build/fuzz/fuzz_targets.txt
exit "$status"
