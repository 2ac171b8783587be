#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the project and lists the bundled sample
# presets with the command-line tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"
build/release/tools/quorin-presets list examples/presets.json
