#!/usr/bin/env bash
# Checks every C++ source against .clang-format and .clang-tidy: clang-format
# in dry-run mode, then clang-tidy over each unit of the compile database of
# the preset "lint" (configured only, nothing built). Fails on any difference
# or finding. With --fix, reformats the sources in place instead and checks
# nothing. Runs as root with no standard input.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
root=$PWD
jobs=$(nproc)

mapfile -t sources < <(find Conf Core host tools tests bench fuzz examples -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi

if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "lint: sources differ from .clang-format; 'bash scripts/lint.sh --fix' reformats them" >&2
  exit 1
fi
echo "lint: ${#sources[@]} sources follow .clang-format"

cmake --preset lint >/dev/null
log=build/lint/clang-tidy.log
if ! run-clang-tidy -p build/lint -j "$jobs" -quiet "^$root/(Conf|Core|host|tools|tests|bench|fuzz|examples)/" \
    >"$log" 2>&1; then
  grep -E -A 4 '(warning|error):' "$log" >&2 || cat "$log" >&2
  echo "lint: clang-tidy found the above (whole output in $log)" >&2
  exit 1
fi
echo "lint: clang-tidy found nothing in the units of build/lint/compile_commands.json"
