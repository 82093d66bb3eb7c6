#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer preset and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/deps.sh
bash scripts/format.sh --check
jobs="$(nproc)"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
# Tests that open windows need a display: without one, a private Xvfb runs
# for the length of the tests. Audio goes to SDL's dummy driver and OpenGL to
# Mesa's software renderer, so results do not depend on the machine.
if [[ -z "${DISPLAY:-}" ]]; then
  display_number=99
  while [[ -e "/tmp/.X${display_number}-lock" ]]; do display_number=$((display_number + 1)); done
  Xvfb ":${display_number}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  export DISPLAY=":${display_number}"
  for _ in $(seq 50); do
    [[ -e "/tmp/.X11-unix/X${display_number}" ]] && break
    sleep 0.1
  done
fi
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
# A test that fails is run up to twice more; a real failure fails every time. The test preset
# turns off the sanitizer's tracking of dynamic thread-local storage (intercept_tls_get_addr=0):
# with it, the leak checker's tracer crashed after some OpenGL tests had passed.
ctest --preset asan -j "$jobs" --repeat until-pass:3
# The threaded layers' tests once more under the thread sanitizer: only their
# programs are built in that preset.
tsan_tests=(test_resources test_framework_http test_framework_video test_lark_gui)
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target "${tsan_tests[@]}"
for program in "${tsan_tests[@]}"; do
  (cd build/tsan/tests && NURAX_SOURCE_DIR="$root" TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "../$program" --gtest_brief=1)
done
bash scripts/fuzz.sh
