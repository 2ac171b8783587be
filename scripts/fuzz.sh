#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each for a bounded time (seconds per
# target: $QUORIN_FUZZ_SECONDS, default 60) with its dictionary and seeds.
# Fails on any crash, leak, timeout or abort, printing where the inputs are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
root=$PWD
seconds=${QUORIN_FUZZ_SECONDS:-60}
cores=$(nproc)
workers=$(( cores > 12 ? 6 : (cores > 1 ? cores / 2 : 1) ))

# The preset "fuzz" of CMakePresets.json: clang, libFuzzer, ASan and UBSan.
build=build/fuzz
cmake --preset fuzz
cmake --build --preset fuzz -j "$(( cores < 6 ? cores : 6 ))"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorin-fuzz.XXXXXX")
failed=0
# fuzz <target> <dictionary> <seed folder>
fuzz() {
  local target=$1 out="$work/$1"
  mkdir -p "$out/corpus" "$out/artifacts"
  find "$2" -maxdepth 1 -type f -exec cp {} "$out/corpus/" \;
  echo "== $target: ${seconds}s on $workers workers"
  if ! (cd "$out" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$root/$build/fuzz/$target" -fork="$workers" -max_total_time="$seconds" -timeout=30 \
        -dict="$root/fuzz/$target.dict" -artifact_prefix="$out/artifacts/" corpus >"$out/log" 2>&1); then
    failed=1
  fi
  if [ -n "$(ls -A "$out/artifacts")" ]; then
    failed=1
  fi
  tail -n 3 "$out/log"
}
fuzz fuzz_load_presets fuzz/corpus
fuzz fuzz_preset_operations fuzz/corpus/operations
fuzz fuzz_preset_document fuzz/corpus/document

if [ "$failed" -ne 0 ]; then
  echo "fuzzing found inputs that fail; logs and inputs are in $work:"
  find "$work" -path '*/artifacts/*' -type f
  for log in "$work"/*/log; do
    grep -m 5 -E 'ERROR|round trip failed|document check failed|SUMMARY' "$log" || true
  done
  exit 1
fi
rm -rf "$work"
echo "fuzzing found nothing"
