#!/usr/bin/env bash
# Builds Douse and plays it: in a window when there is a display, otherwise a headless
# autoplay run.  Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
douse_install_packages
douse_build build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/douse "$@"
fi
echo "douse: no display found; running headless autoplay (use --offscreen for pictures)" >&2
exec build/douse --headless --autoplay 5 "$@"
