#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the project and runs the example on the
# bundled sample preset list.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"
build/release/examples/list_presets examples/presets.json
