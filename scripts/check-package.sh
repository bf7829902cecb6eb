#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (scripts/package.sh), installs it with apt-get as
# a user would, runs the installed programs on a small picture from another
# working directory, and removes the package again, also when a check fails.
# A vemora package installed before is removed as well.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

deb=$(scripts/package.sh)
version=$(dpkg-deb -f "$deb" Version)
echo "package: $deb"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
$SUDO apt-get install -y "$deb"
work=$(mktemp -d)
trap '$SUDO apt-get remove -y vemora; rm -rf "$work"' EXIT

fail() { echo "check-package: $*" >&2; exit 1; }

said=$(/usr/bin/vemora-convert --version)
[ "$said" = "vemora-convert $version" ] || fail "vemora-convert --version said \"$said\", not the package's $version"
said=$(QT_QPA_PLATFORM=offscreen /usr/bin/vemora --version 2>/dev/null)
[ "$said" = "vemora $version" ] || fail "vemora --version said \"$said\", not the package's $version"

cd "$work"
convert -size 64x48 gradient: pic.png
/usr/bin/vemora-convert --output-dir out pic.png
for name in pic_net.png pic_color_output.png pic_output.svg; do
  [ -s "out/$name" ] || fail "the installed vemora-convert did not write $name"
done
ffmpeg -v error -f lavfi -i testsrc2=size=64x48:rate=10:duration=1 -f lavfi -i sine=duration=1 \
  -c:v libx264 -pix_fmt yuv420p -c:a aac clip.mp4
/usr/bin/vemora-convert --output-dir out clip.mp4
[ -s out/clip_mosaic.mp4 ] || fail "the installed vemora-convert did not write clip_mosaic.mp4"
echo "check-package: the installed vemora $version converts a picture and a video"
