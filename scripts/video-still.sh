#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the README's before/after still of a video (docs/video-before-after.jpg)
# from OpenCV's example clip vtest.avi (package opencv-doc): the first 31 s
# converted with a fixed centre on the walkers, frame 300 of the input beside
# the same frame of the mosaic video, at half size.
set -euo pipefail
cd "$(dirname "$0")/.."
clip=/usr/share/doc/opencv-doc/examples/data/vtest.avi
convert_program=${VEMORA_CONVERT:-build/cli/vemora-convert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -v error -i "$clip" -t 31 -c copy "$work/walkers.avi"
"$convert_program" --output-dir "$work" --center 330,200 --detail 220 --first-row 4 "$work/walkers.avi"
for f in walkers.avi walkers_mosaic.mkv; do
  ffmpeg -v error -i "$work/$f" -vf "select=eq(n\,300)" -frames:v 1 "$work/$f.png"
done
convert "$work/walkers.avi.png" "$work/walkers_mosaic.mkv.png" +append -resize 50% -quality 85 docs/video-before-after.jpg
echo "docs/video-before-after.jpg"
