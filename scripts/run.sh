#!/usr/bin/env bash
# Installs what is needed, builds and starts Korvane Desktop (under Xvfb without a display).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target korvane-desktop
app=build/dev/src/korvane-desktop
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$app" "$@"
else
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$app" "$@"
fi
