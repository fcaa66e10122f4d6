#!/usr/bin/env bash
# Builds Douse and runs every test.  BUILD_DIR and extra cmake arguments may be given:
#   ./test.sh [build-dir] [cmake args...]
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
douse_install_packages
dir="${1:-build}"; shift || true
douse_build "$dir" -DDOUSE_WERROR=ON "$@"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
