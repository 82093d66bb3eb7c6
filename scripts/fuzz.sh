#!/usr/bin/env bash
# Runs each fuzz program (libFuzzer) from its seed folders within one total
# budget: NURAX_FUZZ_TOTAL_SECONDS (300 by default) split evenly, at least
# 10 s each; NURAX_FUZZ_SECONDS, when set, gives each program that time
# instead. As many programs run at once as there are processors. A crash
# fails the script; the input that caused it stays under
# <build>/fuzz/artifacts/ to be turned into a regression fixture.
#
# The programs come from the sanitizer build (NURAX_FUZZ in the asan preset):
# scripts/test.sh builds them with the tests. Run alone, this script builds
# them first. NURAX_BUILD_DIR names another build folder that has them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

build="${NURAX_BUILD_DIR:-build/asan}"
if [[ -z "${NURAX_BUILD_DIR:-}" ]]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$(nproc)" --target nurax_fuzz_all
fi
manifest="$build/fuzz_targets.txt"

targets="$(grep -c . "$manifest" || true)"
if [[ -n "${NURAX_FUZZ_SECONDS:-}" ]]; then
  seconds="$NURAX_FUZZ_SECONDS"
else
  total="${NURAX_FUZZ_TOTAL_SECONDS:-300}"
  seconds=$(( total / (targets > 0 ? targets : 1) ))
  if (( seconds < 10 )); then seconds=10; fi
fi
jobs="$(nproc)"
echo "fuzzing $targets programs for ${seconds}s each, $jobs at a time"

# One program: its corpus and artifacts under <build>/fuzz/; prints its log's
# end and fails when it found a crash.
fuzz_one() {
  local name="$1" program="$2" seeds="$3"
  local corpus="$build/fuzz/corpus/$name" artifacts="$build/fuzz/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  local seed_folders=() listed folder
  IFS=';' read -r -a listed <<<"$seeds"
  for folder in "${listed[@]}"; do
    if [[ -d "$folder" ]]; then seed_folders+=("$folder"); fi
  done
  if ! "$program" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "${seed_folders[@]}" \
      >"$build/fuzz/$name.log" 2>&1; then
    tail -n 40 "$build/fuzz/$name.log"
    echo "FAILED: $name; its input is in $root/$artifacts/ (make it a test fixture)"
    return 1
  fi
  echo "fuzzed $name"
}

status=0
running=0
while IFS=$'\t' read -r name program seeds; do
  if (( running >= jobs )); then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$name" "$program" "$seeds" &
  running=$((running + 1))
done <"$manifest"
while (( running > 0 )); do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
