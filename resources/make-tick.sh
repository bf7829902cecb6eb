#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the white tick a checked box shows, at twice the size the style
# sheet asks for so it stays sharp on scaled screens. Needs ImageMagick;
# run again after changing it and commit the result.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 32x32 xc:none -stroke white -strokewidth 5 -fill none -draw "polyline 6,17 13,24 26,9" \
  -strip -define png:exclude-chunks=date,time imgResources/tick.png
