#!/usr/bin/env bash
# Installs the package into a temporary prefix and uses it from there only:
# every installed header must compile on its own, and the consumer example,
# built once with CMake (find_package, configured for C++14) and once with
# pkg-config, must print the expected lines for its sample preset list. Runs
# as root with no standard input.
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

# Plain folders of the prefix, for -I, -L and an rpath made from libdir; and
# glog on the link line, which a host that sets FLAGS_minloglevel needs.
for flag in "${cflags[@]}" "${libs[@]}" "$libdir"; do
  case $flag in *..*) echo "pkg-config gives a path through ..: $flag" >&2; exit 1 ;; esac
done
[[ " ${libs[*]} " == *" -lglog "* ]] || { echo "pkg-config --libs gives no -lglog: ${libs[*]}" >&2; exit 1; }
# Each library's real file name follows its SONAME: libX.so.<soversion>.<minor>.<patch>.
for library in "$libdir"/libquorin_presets.so "$libdir"/libquorin_host.so; do
  soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  real=$(basename "$(readlink -f "$library")")
  [[ $real == "$soname".*.* ]] || { echo "$real does not follow its SONAME $soname" >&2; exit 1; }
done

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

# The package's targets carry C++17: a consumer configured for C++14 is
# compiled as C++17. It is built with clang, whose own default is C++14, so
# the standard must come from the package (g++ 12 would default to C++17).
cmake -S examples/consumer -B "$tmp/consumer" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_STANDARD=14 \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
grep -qx "QuorinPresets_DIR:PATH=$prefix/.*" "$tmp/consumer/CMakeCache.txt" ||
  { echo "the consumer found a QuorinPresets package outside $prefix" >&2; exit 1; }
cmake --build "$tmp/consumer" -j "$jobs" --verbose >"$tmp/consumer-build.log" ||
  { cat "$tmp/consumer-build.log" >&2; exit 1; }
grep -qE -- '-std=(gnu|c)\+\+17' "$tmp/consumer-build.log" ||
  { echo "the consumer configured for C++14 was not compiled as C++17" >&2; exit 1; }

# With pkg-config the standard is the consumer's to give: an older one stops
# at the first header, with a message that says so.
if printf '#include "Conf/Presets/Preset.h"\n' |
    g++ -std=c++14 "${cflags[@]}" -fsyntax-only -x c++ - 2>"$tmp/cxx14.log"; then
  echo "a C++14 compile of the headers succeeded" >&2; exit 1
fi
grep -q 'needs C++17 or later' "$tmp/cxx14.log" ||
  { cat "$tmp/cxx14.log" >&2; echo "a C++14 compile did not say that C++17 is needed" >&2; exit 1; }

# The pkg-config build as the README gives it, rpath included, so that the
# program runs from the prefix without LD_LIBRARY_PATH; the consumer calls
# glog itself, which the package's link line covers.
g++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror examples/consumer/main.cpp "${cflags[@]}" "${libs[@]}" \
  -Wl,-rpath,"$libdir" -o "$tmp/consumer-pkg-config"
readelf -d "$tmp/consumer-pkg-config" | grep -q "RUNPATH.*\[$libdir\]" ||
  { echo "the consumer's RUNPATH is not $libdir" >&2; exit 1; }

# The consumer reads its own four-preset list, examples/consumer/presets.json.
expected="log INFO: Loading presetsD
video: builtin_mkv_h264_aac (Matroska H.264 + AAC)
video: builtin_mp4_web (MP4 for the web)
2 of 4 presets tagged video, 0 skipped
log INFO: Loading presetsD
saved and read back 4 presets, the first now Host video
missing file: Quorin::Core::DataStreamException: Cannot open /nonexistent/presets.json: No such file or directory
caught Quorin::Conf::PresetBadStructure: One or more required tags from (containernameid) not found in initial Property"
for program in "$tmp/consumer/consumer" "$tmp/consumer-pkg-config"; do
  rm -f "$tmp/saved.json"
  output=$(env -u LD_LIBRARY_PATH "$program" "$src/examples/consumer/presets.json" "$tmp/saved.json" \
    </dev/null 2>"$tmp/stderr") || { cat "$tmp/stderr" >&2; echo "$program failed" >&2; exit 1; }
  if [ "$output" != "$expected" ]; then
    printf '%s printed:\n%s\nexpected:\n%s\n' "$program" "$output" "$expected" >&2
    exit 1
  fi
done

# The installed command-line tool, once it is part of the build, runs from the
# prefix on the libraries beside it.
if [ -e "$prefix/bin/quorin-presets" ]; then
  "$prefix/bin/quorin-presets" --help >/dev/null </dev/null
  # Its media module, when it was built, loads from the prefix: the probe
  # itself answers for a file that is no media file.
  if [ -n "$(find "$prefix" -name quorin-presets-media.so)" ]; then
    printf 'not a movie\n' >"$tmp/notes.txt"
    answer=$("$prefix/bin/quorin-presets" lossless "$src/examples/presets.json" --media "$tmp/notes.txt" \
      </dev/null 2>&1 || true)
    grep -q "not a media file that FFmpeg's libraries can read" <<<"$answer" ||
      { echo "the installed tool does not load its media module from $prefix: $answer" >&2; exit 1; }
  fi
  # Its manual page, its bash completion and the licence go with it.
  MANPAGER=cat man -l "$prefix/share/man/man1/quorin-presets.1" </dev/null | grep -q "quorin-presets - lists" ||
    { echo "no readable manual page quorin-presets(1) in $prefix" >&2; exit 1; }
  bash -c 'source "$1" && complete -p quorin-presets' bash \
    "$prefix/share/bash-completion/completions/quorin-presets" </dev/null >/dev/null ||
    { echo "the installed bash completion does not register quorin-presets" >&2; exit 1; }
  [ -e "$prefix/share/doc/quorin_presets/LICENSE" ] || { echo "no LICENSE in $prefix/share/doc" >&2; exit 1; }
fi
echo "consumer: built and ran against the installed package in $prefix"
