#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Clips wider or taller than libx264 encodes are one line naming their size
# and the longest side it takes (16384 pixels), not "Generic error in an
# external library"; clips of that longest side are converted.
# usage: video_frame_size.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

# Two black frames, losslessly: small files whatever their size. (lavfi's
# sources draw no side longer than 16384.)
for size in 16385x16 16x16385 16384x16 16x16384; do
  head -c $((${size%x*} * ${size#*x} * 2)) /dev/zero |
    ff -f rawvideo -pix_fmt gray -s "$size" -r 5 -i - -pix_fmt yuv444p -c:v ffv1 "side-$size.mkv" || fail "fixture side-$size.mkv"
  [ "$(size_of "side-$size.mkv" | tr '\n' x)" = "${size}x" ] || fail "fixture side-$size.mkv: $(size_of "side-$size.mkv")"
done

run --output-dir o side-16385x16.mkv side-16x16385.mkv side-16384x16.mkv side-16x16384.mkv
expect_status 1 "clips past libx264's longest side"
[ "$(tail -n 1 err)" = "Converted 2 of 4 files" ] || fail "summary"
for row in "16385x16 16385 x 16" "16x16385 16 x 16385"; do
  set -- $row
  clip=side-$1.mkv
  shift
  line=$(grep "^vemora-convert: $clip: " err) || fail "$clip: no line"
  grep -q "its frames are $* pixels, and libx264 takes at most 16384 pixels on a side" <<<"$line" \
    || fail "$clip: $line"
  grep -q 'Generic error' <<<"$line" && fail "$clip: FFmpeg's words: $line"
done
only_files o side-16384x16_mosaic.mkv side-16x16384_mosaic.mkv
for size in 16384x16 16x16384; do
  [ "$(size_of "o/side-${size}_mosaic.mkv" | tr '\n' x)" = "${size}x" ] || fail "side-$size.mkv: $(size_of "o/side-${size}_mosaic.mkv")"
done
echo "all cases passed"
