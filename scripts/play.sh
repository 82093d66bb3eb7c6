#!/usr/bin/env bash
# Builds the optimised game (installing what is missing) and starts it; arguments go to the game.
# A start with nothing changed goes straight to the game: the package check is skipped while the
# package list and the installed packages are as they were when it last passed, and CMake's configure
# while the build folder is configured (the build itself configures again when a CMake file changed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build=build/release

checked="$build/.packages-checked"
packages_state() { echo "$(cksum < scripts/packages.txt) $(stat -c %Y /var/lib/dpkg/status 2>/dev/null || true)"; }
if [[ ! -f "$checked" || "$(cat "$checked")" != "$(packages_state)" ]]; then
  bash scripts/deps.sh
  mkdir -p "$build"
  # Taken after the check: an install changes the package database.
  packages_state > "$checked"
fi

if [[ ! -f "$build/build.ninja" || CMakePresets.json -nt "$build/build.ninja" ]]; then
  cmake --preset release >/dev/null
fi
cmake --build --preset release --target ostrel
exec "$build/ostrel" "$@"
