#!/usr/bin/env bash
# Installs the Debian packages the player needs, when any is missing. xvfb and x11-apps (xwd)
# let a test show the player on a virtual X screen and grab it; ccache keeps compiled objects
# across builds and clean checkouts on the same machine.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config ccache
  libsdl2-dev libsdl2-image-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libvorbis-dev libfluidsynth-dev timgm6mb-soundfont
  nlohmann-json3-dev libgtest-dev libbenchmark-dev
  xvfb x11-apps
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
