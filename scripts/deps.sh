#!/usr/bin/env bash
# Installs the Debian packages Zendolyn needs to build, run and test, when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-webengine-dev libqt6opengl6-dev libgl-dev qt6-qpa-plugins
  libjpeg62-turbo-dev libjpeg-turbo-progs libgumbo-dev libfontconfig-dev qt6-image-formats-plugins libopencv-imgproc-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth imagemagick chromium fonts-dejavu-core fonts-liberation2
  dpkg-dev desktop-file-utils appstream shared-mime-info
  libx11-dev libxtst-dev procps
  default-jre-headless nodejs
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The page checkers of the tests (scripts/install-checkers.sh) come through npm; a
# Node.js from elsewhere may bring its own npm, which Debian's would conflict with.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
