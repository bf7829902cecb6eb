#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What keeping a photo's profile and metadata costs: vemora-convert on a
# 24 MP JPEG (6000 x 4000, cut from a gnome-backgrounds photo) carrying an
# Adobe RGB profile, EXIF and XMP, against the same file without them (the
# same JPEG bytes before the metadata), alternating under farm-bench on two
# pinned cores. The profile is not sRGB, so the SVG's colours are converted
# too: the dearest case.
#
#   bench/metadata.sh [RUNS]    RUNS pairs, default 7
#
# Builds a Release tree in build-bench (BENCH_BUILD=path uses another tree).
# Needs farm-bench, gnome-backgrounds and colord-data.
set -euo pipefail
export OPENCV_IO_MAX_IMAGE_PIXELS=933120000 # kPixelCeiling
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_tree.sh
. "$root/bench/bench_tree.sh"
runs=${1:-7}
bench_tree "$root/build-bench" vemora-convert-launcher vemora-make-photo vemora-tag-photo
work=$build/workloads
mkdir -p "$work"
plain=$work/photo24.jpg
tagged=$work/photo24_tagged.jpg
[ -f "$plain" ] || "$build/bench/vemora-make-photo" /usr/share/backgrounds/gnome/adwaita-d.webp 6000 4000 "$plain"
[ -f "$tagged" ] || "$build/bench/vemora-tag-photo" "$plain" /usr/share/color/icc/colord/AdobeRGB1998.icc "$tagged"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
convert=$build/cli/vemora-convert
farm-bench -n "$runs" --pin 0,1 --timeout 900 \
  --vs "$convert --quiet --output-dir $out/plain $plain" \
  -- "$convert" --quiet --output-dir "$out/tagged" "$tagged"
