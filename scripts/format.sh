#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format; with --check,
# changes nothing and fails when a file is not formatted.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Tracked files, less any deleted in the working tree.
mapfile -t files < <(git ls-files -- '*.h' '*.cpp' | while read -r f; do [[ -e "$f" ]] && echo "$f"; done)
if [[ "${1:-}" == "--check" ]]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
