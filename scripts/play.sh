#!/usr/bin/env bash
# Builds the optimised game (installing what is missing) and starts it; arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ostrel
exec build/release/ostrel "$@"
