#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A clip's colours survive the trip to the mosaic's BGR and back: on BT.601
# and BT.709 clips, limited and full range, the detail area comes back as the
# input's samples (compared as decoded, in the stream's own YUV, before any
# player's conversion), and the output carries the input's colour tags.
# usage: video_colours.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

# Saturated primaries and secondaries, white and black, mid and skin tones,
# in 80 x 60 boxes: each 2 x 2 chroma block lies in one box, so every sample
# is a colour 8-bit BGR holds (a block across an edge may not be, and the
# BGR's clipping would hide what this measures).
boxes=
i=0
for colour in red lime blue yellow cyan magenta white black 0x808080 0xc04020 0x2080c0 0x60a040 \
              0xa060c0 0x404040 0xe0c0a0 0x206020; do
  boxes+=",drawbox=x=$((i % 4 * 80)):y=$((i / 4 * 60)):w=80:h=60:color=$colour:t=fill"
  i=$((i + 1))
done

# name, scale's matrix and range, then the tags ffmpeg writes.
table=(
  "bt601-limited bt601 limited smpte170m tv"
  "bt601-full bt601 full smpte170m pc"
  "bt709-limited bt709 limited bt709 tv"
  "bt709-full bt709 full bt709 pc"
)
tags=stream=pix_fmt,color_range,color_space,color_primaries,color_transfer,chroma_location
for row in "${table[@]}"; do
  set -- $row
  name=$1 matrix=$2 range=$3 tag=$4 tag_range=$5
  ff -f lavfi -i "color=c=gray:size=320x240:rate=10:duration=1" \
     -vf "format=rgb24$boxes,scale=out_color_matrix=$matrix:out_range=$range:flags=area+accurate_rnd,format=yuv420p" \
     -c:v libx264 -preset veryfast -qp 0 -colorspace "$tag" -color_primaries "$tag" -color_trc "$tag" \
     -color_range "$tag_range" "$name.mp4" || fail "fixture $name.mp4"
  ff -i "$name.mp4" -map 0:v:0 -f rawvideo "$name.yuv" || fail "decoding $name.mp4"
  expected=$(probe "$name.mp4" "$tags" v:0 | tr '\n' ' ')
  # The detail area, 220 pixels around the centre, covers [50,270) x [10,230);
  # measured 6 pixels in from its edges.
  for crf in 0 default; do
    options=(--center 160,120 --detail 220)
    [ $crf = default ] || options+=(--crf "$crf")
    run "${options[@]}" --output-dir "crf-$crf" "$name.mp4"
    expect_status 0 "$name.mp4 at CRF $crf"
    out=crf-$crf/${name}_mosaic.mp4
    ff -i "$out" -map 0:v:0 -f rawvideo "crf-$crf/$name.yuv" || fail "decoding $out"
    got=$(probe "$out" "$tags" v:0 | tr '\n' ' ')
    [ "$got" = "$expected" ] || fail "$name at CRF $crf: the output is tagged $got, the input $expected"
    read -r mean largest < <(python3 "$here/colours.py" 320 240 "$name.yuv" "crf-$crf/$name.yuv" 56 16 264 224) ||
      fail "measuring $name"
    echo "$name at CRF $crf: the detail area differs from the input by $mean levels on average, $largest at most"
    if [ $crf = 0 ]; then
      at_most 1 "$mean" "$name at CRF 0: the detail area differs from the input on average by"
      at_most 4 "$largest" "$name at CRF 0: the detail area differs from the input at most by"
    else
      at_most 2 "$mean" "$name at the default CRF: the detail area differs from the input on average by"
    fi
  done
done
echo "all cases passed"
