#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every frame of a clip is the colour output a picture of that frame gives
# with the same options: the detail area where --center and --detail put it,
# blocks around it, the same net and colouring (the encoder's loss aside);
# --mode Random with a seed repeats; --center auto holds still on a still scene.
# usage: video_detail.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

make_clip clip.mp4 96x64 1.5 10
make_clip odd.mkv 97x63 1.5 10 -pix_fmt yuv444p
pattern=waves make_clip waves.mp4 192x128 1.5 10

# The detail area, 48 pixels around 80,60, covers [56,104) x [36,84): inside
# it (2 pixels in from its edges) the frames are the input's up to the
# encoder's loss (about 3 levels), beyond it (2 pixels out) the blocks
# differ plainly (about 11 levels with first rows of 4 pixels).
run --center 80,60 --detail 48 --first-row 4 --output-dir placed waves.mp4
expect_status 0 "--center 80,60 --detail 48"
raw waves.mp4 > in.rgb
raw placed/waves_mosaic.mp4 > placed.rgb
inside=$(python3 "$frames" inside 192 128 in.rgb placed.rgb 58 38 102 82) || fail "measuring the detail area"
outside=$(python3 "$frames" outside 192 128 in.rgb placed.rgb 54 34 106 86) || fail "measuring the blocks"
echo "the detail area differs from the input by $inside levels, the blocks by $outside"
at_most 6 "$inside" "the detail area differs from the input by"
more_than 7 "$outside" "the blocks differ from the input by"

# as_pictures DIR CLIP OPTIONS...: each frame of CLIP converted as a picture,
# the colour outputs in DIR/pictures.gray, frame after frame, in luma (the
# chroma's subsampling would blur the blocks' edges more than the nets differ).
as_pictures() {
  local dir=$1 clip=$2
  shift 2
  mkdir -p "$dir/frames"
  ff -i "$clip" -fps_mode passthrough "$dir/frames/f%03d.png" || fail "$clip: frames as pictures"
  "$convert" --quiet "$@" --output-dir "$dir/pictures" "$dir"/frames/f*.png || fail "$clip: converting its frames as pictures"
  ff -framerate 10 -i "$dir/pictures/f%03d_color_output.png" -f rawvideo -pix_fmt gray - > "$dir/pictures.gray"
}

# clip, then the options; a single dash for none.
table=(
  "clip.mp4 -"
  "clip.mp4 --center 30,20 --detail 16 --first-row 3 --growth linear --increment 2 --mode Average"
  "clip.mp4 --detail 10 --first-row 1 --increment 1.3 --mode Average"
  "odd.mkv -"
)
case=0
for row in "${table[@]}"; do
  set -- $row
  clip=$1
  shift
  [ "$1" = - ] && shift
  case=$((case + 1))
  dir=case$case
  run "$@" --output-dir "$dir/out" "$clip"
  expect_status 0 "$clip $*"
  as_pictures "$dir" "$clip" "$@"
  raw "$dir/out/${clip%.*}_mosaic.${clip##*.}" gray > "$dir/video.gray"
  width=$(first_value "$clip" stream=width v:0) height=$(first_value "$clip" stream=height v:0)
  difference=$(python3 "$frames" --gray whole "$width" "$height" "$dir/video.gray" "$dir/pictures.gray") \
    || fail "$clip $*: frames and pictures do not pair up"
  echo "$clip $*: $difference levels from the pictures"
  at_most 4 "$difference" "$clip $*: a frame differs from the same conversion of it as a picture by"
done

# Random colours with a seed: two runs give the same frames.
for take in 1 2; do
  run --mode Random --seed 5 --output-dir "random$take" clip.mp4
  expect_status 0 "--mode Random --seed 5"
  ff -i "random$take/clip_mosaic.mp4" -map 0:v -f framemd5 - | grep -v '^#' | awk -F', *' '{ print $6 }' > "random$take.md5"
done
[ -s random1.md5 ] && cmp -s random1.md5 random2.md5 || fail "--mode Random --seed 5 gave different frames in two runs"

# A still scene with a little sensor noise: one picture held for 1.5 s. The
# automatic centre stays where it is, so every frame's net is the first
# frame's (the blocks, averaged, all but hide the noise; a centre one pixel
# off moves the blocks' edges, about 8 levels).
ff -f lavfi -i "testsrc2=size=96x64:rate=10:duration=1.5,trim=end_frame=1,loop=loop=-1:size=1,noise=alls=4:allf=t" \
   -frames:v 15 -c:v libx264 -preset veryfast still.mp4 || fail "fixture still.mp4"
run --center auto --mode Average --output-dir auto still.mp4
expect_status 0 "--center auto on a still scene"
raw auto/still_mosaic.mp4 gray > auto.gray
movement=$(python3 "$frames" --gray still 96 64 auto.gray) || fail "measuring the still scene"
echo "still scene: $movement levels from the first frame"
at_most 3 "$movement" "on a still scene a frame's net moved from the first frame's by"
echo "all cases passed"
