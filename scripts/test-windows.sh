#!/usr/bin/env bash
# Builds the deep-link facility's Windows registrar and its test with mingw-w64 and runs
# the test under Wine in a fresh, temporary Wine prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cxx=x86_64-w64-mingw32-g++-posix

wine=""
for candidate in /usr/lib/wine/wine64 wine64 wine; do
  if command -v "$candidate" >/dev/null 2>&1; then
    wine=$(command -v "$candidate")
    break
  fi
done
command -v "$cxx" >/dev/null || { echo "test-windows: $cxx is missing (scripts/install-deps.sh)"; exit 1; }
[[ -n $wine ]] || { echo "test-windows: wine64 is missing (scripts/install-deps.sh)"; exit 1; }
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "test-windows: building the registrar test"
if ! "$cxx" -std=c++23 -O1 -Wall -Wextra -Wpedantic -Werror \
  -I"$root/platform/include" -I"$root/platform/facilities" \
  "$root"/platform/facilities/windows/*.cpp \
  "$root/tests/unit/deep_link/windows/test_registrar_win.cpp" \
  -static -static-libgcc -static-libstdc++ -ladvapi32 \
  -o "$work/test_registrar_win.exe"; then
  echo "test-windows: FAILED (build)"
  exit 1
fi

echo "test-windows: preparing a Wine prefix"
if ! timeout 180 "$wine" wineboot -i >/dev/null 2>&1; then
  echo "test-windows: FAILED (wineboot)"
  exit 1
fi
"$wineserver" -w

echo "test-windows: running under $wine"
status=0
timeout 120 "$wine" "$work/test_registrar_win.exe" || status=$?
if [[ $status -ne 0 ]]; then
  echo "test-windows: FAILED (exit status $status)"
  exit 1
fi
echo "test-windows: passed"
