#!/usr/bin/env bash
# Installs the Debian packages the unit builds, runs and tests with. Safe to run again:
# apt is left alone when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev libpango1.0-dev libpugixml-dev libzip-dev
  fonts-noto-core fonts-hosny-amiri fonts-liberation2 fonts-dejavu-core
  libgtest-dev libbenchmark-dev libpng-dev zlib1g-dev
  clang libclang-rt-dev clang-format
  xvfb xdotool imagemagick zip
  openbox x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "setup: missing packages (${missing[*]}) and not root; install them and try again" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q "${missing[@]}"
