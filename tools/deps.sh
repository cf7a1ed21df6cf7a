#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
# This is the one list of packages; both README commands source it.
set -euo pipefail

VX_PACKAGES=(
  # toolchain and test frameworks
  g++ cmake make ccache pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
  # graphics: text rendering and pictures
  libfreetype-dev libfontconfig-dev libpng-dev
  # windows: X11 client library and extensions, a private X server for headless runs
  libx11-dev libxext-dev libxtst-dev libxrandr-dev xvfb x11-utils
  # persistence
  libsqlite3-dev
  # the fonts behind the font-family table (docs/fonts.md)
  fontconfig fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-open-sans fonts-arphic-uming
)

vx_missing_packages() {
  local p missing=()
  for p in "${VX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

vx_install_deps() {
  local missing
  missing=$(vx_missing_packages)
  [ -z "$missing" ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
  fc-cache -f >/dev/null 2>&1 || true
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  vx_install_deps
fi
