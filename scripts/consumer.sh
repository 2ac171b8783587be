#!/usr/bin/env bash
# Installs the package into a temporary prefix and uses it from there only:
# every installed header must compile on its own, and the consumer example,
# built once with CMake (find_package) and once with pkg-config, must print
# the expected lines for the sample preset list. Runs as root with no
# standard input.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
jobs=$(nproc)

bash scripts/setup.sh

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake -S . -B "$tmp/build" -DCMAKE_BUILD_TYPE=Release \
  -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_EXAMPLES=OFF -DQUORIN_BUILD_FUZZERS=OFF
cmake --build "$tmp/build" -j "$jobs"
cmake --install "$tmp/build" --prefix "$prefix"
# Nothing below may reach the build tree.
rm -rf "$tmp/build"

pc=$(find "$prefix" -name quorin-presets.pc)
export PKG_CONFIG_PATH=${pc%/*}
read -r -a cflags <<<"$(pkg-config --cflags quorin-presets)"
read -r -a libs <<<"$(pkg-config --libs quorin-presets)"
libdir=$(pkg-config --variable=libdir quorin-presets)

# An installed header that includes one left out of the install fails here.
includedir=$prefix/include/quorin
mapfile -t headers < <(find "$includedir" -name '*.h' | sort)
[ -e "$includedir/Conf/Presets/Preset.h" ] || { echo "no headers installed in $includedir" >&2; exit 1; }
for header in "${headers[@]}"; do
  printf '#include "%s"\n' "${header#"$includedir"/}" |
    g++ -std=c++17 -Wall -Wextra -Wpedantic -Werror "${cflags[@]}" -fsyntax-only -x c++ - ||
    { echo "installed header does not compile alone: $header" >&2; exit 1; }
done
echo "consumer: ${#headers[@]} installed headers compile alone"

cmake -S examples/consumer -B "$tmp/consumer" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
grep -qx "QuorinPresets_DIR:PATH=$prefix/.*" "$tmp/consumer/CMakeCache.txt" ||
  { echo "the consumer found a QuorinPresets package outside $prefix" >&2; exit 1; }
cmake --build "$tmp/consumer" -j "$jobs"

g++ -std=c++17 -O2 examples/consumer/main.cpp "${cflags[@]}" "${libs[@]}" -Wl,-rpath,"$libdir" \
  -o "$tmp/consumer-pkg-config"

# The consumer reads its own four-preset list, examples/consumer/presets.json.
expected="video: builtin_mkv_h264_aac (Matroska H.264 + AAC)
video: builtin_mp4_web (MP4 for the web)
2 of 4 presets tagged video
caught PresetBadStructure: "
for program in "$tmp/consumer/consumer" "$tmp/consumer-pkg-config"; do
  output=$("$program" "$src/examples/consumer/presets.json" </dev/null 2>"$tmp/stderr") ||
    { cat "$tmp/stderr" >&2; echo "$program failed" >&2; exit 1; }
  if [ "${output:0:${#expected}}" != "$expected" ]; then
    printf '%s printed:\n%s\nexpected it to begin with:\n%s\n' "$program" "$output" "$expected" >&2
    exit 1
  fi
done

# The installed command-line tool, once it is part of the build, runs from the
# prefix on the libraries beside it.
if [ -e "$prefix/bin/quorin-presets" ]; then
  "$prefix/bin/quorin-presets" --help >/dev/null </dev/null
  # Its manual page, its bash completion and the licence go with it.
  MANPAGER=cat man -l "$prefix/share/man/man1/quorin-presets.1" </dev/null | grep -q "quorin-presets - lists" ||
    { echo "no readable manual page quorin-presets(1) in $prefix" >&2; exit 1; }
  bash -c 'source "$1" && complete -p quorin-presets' bash \
    "$prefix/share/bash-completion/completions/quorin-presets" </dev/null >/dev/null ||
    { echo "the installed bash completion does not register quorin-presets" >&2; exit 1; }
  [ -e "$prefix/share/doc/quorin_presets/LICENSE" ] || { echo "no LICENSE in $prefix/share/doc" >&2; exit 1; }
fi
echo "consumer: built and ran against the installed package in $prefix"
