#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. Usage: scripts/test.sh [dev|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
./scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# Window tests need a display and a session bus: give them a private one.
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
  ctest --preset "$preset" -j "$(nproc)"
