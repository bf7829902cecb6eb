#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Scales the logo (drawn by make-logo.sh) to the icon sizes the desktop's
# icon theme looks up, into dist/icons/. Box filtering keeps the blocks'
# edges as sharp as each size allows. Needs ImageMagick; run again after
# the logo changes and commit the results.
set -euo pipefail
cd "$(dirname "$0")"
logo="imgResources/Logo black on white.png"
id=io.github.vemora.Vemora
for size in 16 32 48 64 128 256; do
  convert "$logo" -filter Box -resize "${size}x${size}" -strip -define png:exclude-chunks=date,time \
    "../dist/icons/${id}-${size}.png"
done
