#!/usr/bin/env bash
# Sets up a Debian 12 machine, then builds and runs the tests twice: with g++
# (warnings as errors) and with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer. The configurations are the presets "gcc" and
# "clang-sanitize" of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

for preset in gcc clang-sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
