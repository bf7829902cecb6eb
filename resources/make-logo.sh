#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the program's logo, a tiny net: a solid detail square inside two
# rings of blocks that grow outward, black on white. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
draw=""
ring() { # ring HALF_INNER BLOCK: blocks of width BLOCK around the square of half-side HALF_INNER
  local h=$1 b=$2 c=128 n x y
  n=$(( (2 * h + 2 * b) / b ))
  for ((i = 0; i < n; i++)); do
    x=$(( c - h - b + i * b )); y=$(( c - h - b ))
    draw+="rectangle $x,$y $((x + b - 6)),$((y + b - 6)) "
    draw+="rectangle $x,$(( c + h )) $((x + b - 6)),$(( c + h + b - 6 )) "
  done
  for ((i = 1; i < n - 1; i++)); do
    y=$(( c - h - b + i * b ))
    draw+="rectangle $(( c - h - b )),$y $(( c - h - 6 )),$((y + b - 6)) "
    draw+="rectangle $(( c + h )),$y $(( c + h + b - 6 )),$((y + b - 6)) "
  done
}
ring 24 24
ring 48 32
convert -size 256x256 xc:white -fill black -draw "rectangle 104,104 146,146" -draw "$draw" \
  "imgResources/Logo black on white.png"
