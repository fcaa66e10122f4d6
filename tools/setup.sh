#!/usr/bin/env bash
# Installs the Debian packages Douse builds on (when missing) and configures + builds
# into a build folder.  Sourced by play.sh and test.sh.
#   douse_setup BUILD_DIR [extra cmake args...]
set -euo pipefail

DOUSE_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libbullet-dev librecast-dev libopenal-dev libstb-dev fonts-dejavu-core
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang libclang-rt-14-dev
  python3
)

douse_install_packages() {
  local missing=()
  for p in "${DOUSE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "douse: missing Debian packages: ${missing[*]}" >&2
    echo "douse: run as root, or install them with: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "douse: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1 || {
    apt-get update -qq && apt-get install -y -qq "${missing[@]}"
  }
}

douse_build() {
  local dir="$1"; shift
  local root; root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
