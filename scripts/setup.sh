#!/usr/bin/env bash
# Installs everything the project needs to build, test and run on Debian 12.
# Runs as root with no standard input.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake g++ clang make clang-format clang-tidy
  libboost-dev libboost-system-dev libboost-stacktrace-dev
  rapidjson-dev libgoogle-glog-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev libssl-dev nlohmann-json3-dev libjansson-dev
  libclang-rt-14-dev locales pkgconf python3
  libavformat-dev libavcodec-dev libavutil-dev ffmpeg
  help2man man-db strace jq
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
fi

# A German locale, for the test that a save does not follow LC_NUMERIC.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi
