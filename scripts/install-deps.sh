#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Non-interactive and idempotent: apt-get runs only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev libasio-dev
  nlohmann-json3-dev libbrotli-dev libicu-dev libpcre2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  esbuild ca-certificates openssl python3 curl xdg-utils
  xvfb xauth xdotool imagemagick dbus dbus-x11
  clang-19 libclang-rt-19-dev
)
if [[ "${KORVANE_WINDOWS:-1}" == 1 ]]; then
  packages+=(g++-mingw-w64-x86-64-posix wine64)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
