#!/usr/bin/env bash
# Builds Covert and plays it: in a window when a display is present,
# otherwise headless (the log shows what happens). Extra arguments go to
# `covert play` or `covert run`, e.g. --scene GamePlay.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target covert

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && build/covert play --help >/dev/null 2>&1; then
  exec build/covert play "$@"
fi
echo "No display found: playing headless for ten seconds of game time." >&2
echo "For the window, run this from a desktop session (or under xvfb-run)." >&2
exec build/covert run --seconds 10 "$@"
