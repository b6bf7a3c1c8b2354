#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks need.
# Run as root on a fresh Debian 12 machine.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  libminizip-dev zlib1g-dev libplist-dev libsecret-1-dev libglib2.0-dev
  libpugixml-dev libicu-dev libcpp-httplib-dev libssl-dev openssl curl
  dbus dbus-daemon gnome-keyring libsecret-tools xdg-utils ccache
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6svg6 qt6-webengine-dev libgl-dev
  desktop-file-utils xvfb xauth openbox xdotool imagemagick x11-utils clang libclang-rt-14-dev
  at-spi2-core python3-pyatspi
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
