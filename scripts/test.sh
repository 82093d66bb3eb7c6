#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer preset (the tests, the
# benchmarks and the fuzz programs, one build) and runs every test: ctest
# under a private Xvfb (each benchmark program once, briefly, among them), the
# threaded layers' tests again under the thread sanitizer (built while ctest
# runs), the counts held to a bound on the release build, then the fuzz
# programs. Prints the time each step took at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/step_times.sh
xvfb_pid=""
tsan_build=""
test_room=""
finish() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [[ -n "$tsan_build" ]]; then kill -- "-$tsan_build" 2>/dev/null || true; fi
  # What a failed test left, folders it took the write permission from too.
  if [[ -n "$test_room" ]]; then chmod -R u+rwX "$test_room" 2>/dev/null || true; rm -rf "$test_room"; fi
  print_step_times
}
trap finish EXIT

step deps bash scripts/deps.sh
step format bash scripts/format.sh --check
jobs="$(nproc)"
step configure cmake --preset asan
step build cmake --build --preset asan -j "$jobs"

# Tests that open windows need a display: without one, a private Xvfb runs
# for the length of the tests. Audio goes to SDL's dummy driver and OpenGL to
# Mesa's software renderer, so results do not depend on the machine.
if [[ -z "${DISPLAY:-}" ]]; then
  display_number=99
  while [[ -e "/tmp/.X${display_number}-lock" ]]; do display_number=$((display_number + 1)); done
  Xvfb ":${display_number}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":${display_number}"
  for _ in $(seq 50); do
    [[ -e "/tmp/.X11-unix/X${display_number}" ]] && break
    sleep 0.1
  done
fi
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
# Software GL draws on the drawing thread itself: its pool of threads costs
# more processor time in waking them than it saves on the tests' small
# windows, with many tests running side by side.
export LP_NUM_THREADS=0

# The tests run in a home of their own, with no per-user folders of the
# caller's: a test touches only folders it made, so anything that lands in
# this home (a save, a log, a lock) fails the step that left it, named. So
# does anything left in their temporary folder, which a test removes with
# what it made. Both lie in a folder of the run's own under /tmp, removed at
# the end, also when the run fails: its path is as short wherever the clone
# lies. Fontconfig (2.14) loses memory, which the leak check reports, where
# the path of the per-user configuration folder is longer than 92 bytes, and
# a program test gives its game one a few folders below the temporary
# folder. Other users pass through it to what a test hands them. The
# libraries' caches (fontconfig's, Mesa's) go to the build folder. The
# builds keep the caller's home, where the compiler cache is.
test_room="$(mktemp -d /tmp/ostrel.XXXXXX)"
chmod 711 "$test_room"
test_home="$test_room/home"
test_tmp="$test_room/tmp"
mkdir -p "$test_home" "$test_tmp" "$root/build/test-cache"
in_test_home() {
  (
    export HOME="$test_home" TMPDIR="$test_tmp" XDG_CACHE_HOME="$root/build/test-cache"
    unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_STATE_HOME XDG_RUNTIME_DIR NURAX_COMMON_DATA
    "$@"
  )
  local folder landed
  for folder in "$test_home" "$test_tmp"; do
    landed="$(cd "$folder" && find . -mindepth 1 | sort)"
    if [[ -n "$landed" ]]; then
      echo "tests left files in $folder, where they must leave none:"
      echo "$landed"
      return 1
    fi
  done
}

# The threaded layers' programs for the thread sanitizer build meanwhile, at a
# low priority: many tests wait on clocks and windows, and the build takes the
# processor time they leave.
tsan_tests=(test_resources test_framework_http test_framework_video test_lark_gui)
cmake --preset tsan >/dev/null
setsid nice -n 10 cmake --build --preset tsan -j "$jobs" --target "${tsan_tests[@]}" >build/tsan-build.log 2>&1 &
tsan_build=$!

# Every test passes the first time. One cause outside our code earns a rerun:
# LeakSanitizer's tracer thread crashing at a program's exit ("LeakSanitizer
# has encountered a fatal error") after all its tests passed, seen with Mesa's
# threads on loaded machines. A failed test shows that cause or fails the run;
# each test rerun is named. Twice as many tests as processors run at once:
# the long ones mostly wait.
run_ctest() {
  if ctest --preset asan -j "$((2 * jobs))"; then return 0; fi
  local log=build/asan/Testing/Temporary/LastTest.log
  local failed=build/asan/Testing/Temporary/LastTestsFailed.log
  mapfile -t tracer_crashes < <(awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); passed = 0; broken = 0; tracer = 0 }
    /\[  PASSED  \]/ { passed = 1 }
    /\[  FAILED  \]/ { broken = 1 }
    /LeakSanitizer has encountered a fatal error/ { tracer = 1 }
    /^"[^"]*" end time:/ { if (tracer && passed && !broken) print name }' "$log")
  local name
  while IFS= read -r name; do
    name="${name#*:}"
    if ! printf '%s\n' "${tracer_crashes[@]}" | grep -qxF -- "$name"; then
      echo "ctest: $name failed"
      return 1
    fi
    echo "ctest: rerunning $name: the leak checker's tracer crashed after its tests passed"
  done <"$failed"
  ctest --preset asan -j "$((2 * jobs))" --rerun-failed
}
step ctest in_test_home run_ctest

# The threaded layers' tests once more under the thread sanitizer: only their
# programs are built in that preset.
run_tsan_programs() {
  local program
  for program in "${tsan_tests[@]}"; do
    (cd build/tsan/tests && NURAX_SOURCE_DIR="$root" TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
      "../$program" --gtest_brief=1)
  done
}
run_tsan() {
  local status=0
  wait "$tsan_build" || status=$?
  tsan_build=""
  if ((status != 0)); then
    cat build/tsan-build.log
    return 1
  fi
  in_test_home run_tsan_programs
}
step tsan run_tsan

# The instruction counts held to a bound (bench_bounds), on the optimised
# build the game runs from: callgrind counts what the sanitizers would swell.
run_bounds() {
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target bench_bounds
}
step bounds run_bounds

step fuzz in_test_home env NURAX_BUILD_DIR=build/asan bash scripts/fuzz.sh
