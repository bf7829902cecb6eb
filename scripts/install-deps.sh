#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, testing and running Vemora needs on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Another apt (an unattended upgrade, a second build) may hold its locks:
# wait for them rather than fail.
APT=($SUDO apt-get -o DPkg::Lock::Timeout=600)
for try in 1 2 3 4 5 6 7 8 9 10; do
  "${APT[@]}" update && break
  [ "$try" -lt 10 ] || exit 1
  sleep 30
done
"${APT[@]}" install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  qtbase5-dev qttools5-dev qttools5-dev-tools libopencv-dev zlib1g-dev libpng-dev libjpeg-dev libgtest-dev libbenchmark-dev \
  clang libclang-rt-14-dev \
  libopencv-contrib-dev opencv-data \
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev ffmpeg \
  libheif-dev libgif-dev libwebp-dev colord-data libexiv2-dev liblcms2-dev \
  xvfb xauth openbox xdotool imagemagick xdg-utils \
  desktop-file-utils appstream dpkg-dev opencv-doc gnome-backgrounds \
  time file python3 librsvg2-bin
