#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --center-track FILE moves the detail area along keyframes "seconds,x,y":
# at a keyframe's time the detail area lies around its point. With --center
# it is a usage error; a picture in a list with a track is refused, one line,
# and the clips in the list are still converted.
# usage: video_center_track.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

pattern=waves make_clip clip.mp4 192x128 2 10  # frames at 0, 0.1, ... 1.9 s
[ "$(frame_times clip.mp4 | sed -n '1p;$p' | tr '\n' ' ')" = "0.000000 1.900000 " ] || fail "fixture clip.mp4's frame times"
ff -f lavfi -i testsrc2=size=192x128 -frames:v 1 still.png || fail "fixture still.png"
printf '0,48,40\n1.9,144,88\n' > track.csv

# raw_frame FILE N: frame N (from 0) as stored, rgb24.
raw_frame() { ff -noautorotate -i "$1" -map 0:v:0 -vf "select=eq(n\\,$2)" -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -; }
# around X Y: the 32-pixel detail area around X,Y, 2 pixels in from its edges.
around() { echo $(($1 - 14)) $(($2 - 14)) $(($1 + 14)) $(($2 + 14)); }

run --center-track track.csv --detail 32 --output-dir o clip.mp4
expect_status 0 "a clip with a track"
only_files o clip_mosaic.mp4
[ "$(frames_decoded o/clip_mosaic.mp4)" = 20 ] || fail "frames lost"
for frame in "0 48 40 144 88" "19 144 88 48 40"; do
  set -- $frame
  raw_frame clip.mp4 "$1" > in.rgb
  raw_frame o/clip_mosaic.mp4 "$1" > out.rgb
  here=$(python3 "$frames" inside 192 128 in.rgb out.rgb $(around "$2" "$3")) || fail "measuring frame $1"
  there=$(python3 "$frames" inside 192 128 in.rgb out.rgb $(around "$4" "$5")) || fail "measuring frame $1"
  echo "frame $1: around $2,$3 $here levels from the input, around $4,$5 $there"
  at_most 6 "$here" "frame $1: around the keyframe's point $2,$3 the frame differs from the input by"
  more_than 8 "$there" "frame $1: around the other keyframe's point $4,$5 the frame differs from the input by"
done

for centre in 10,10 auto; do
  run --center "$centre" --center-track track.csv --output-dir both clip.mp4
  expect_status 2 "--center $centre with --center-track"
  [ "$(lines_of err)" -eq 2 ] && grep -q '^vemora-convert: ' err && [ "$(tail -n 1 err)" = "Try 'vemora-convert --help'." ] \
    || fail "--center $centre with --center-track: not a usage error"
  [ ! -e both ] || fail "--center $centre with --center-track: something was written"
done

for jobs in 1 2; do
  run --jobs $jobs --center-track track.csv --detail 32 --output-dir "mixed$jobs" still.png clip.mp4
  expect_status 1 "--jobs $jobs: a picture with a track"
  [ "$(lines_of err)" -eq 2 ] && [ "$(grep -c '^vemora-convert: still.png: ' err)" -eq 1 ] \
    || fail "--jobs $jobs: not one line refusing the picture"
  [ "$(tail -n 1 err)" = "Converted 1 of 2 files" ] || fail "--jobs $jobs: summary"
  only_files "mixed$jobs" clip_mosaic.mp4
  raw "mixed$jobs/clip_mosaic.mp4" gray > beside.gray
  raw o/clip_mosaic.mp4 gray > alone.gray
  difference=$(python3 "$frames" --gray whole 192 128 beside.gray alone.gray) || fail "--jobs $jobs: frames lost"
  at_most 1 "$difference" "--jobs $jobs: the clip beside the picture differs from the clip alone by"
done
echo "all cases passed"
