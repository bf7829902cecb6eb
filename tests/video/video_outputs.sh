#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A clip's one output: STEM_mosaic.EXT, the input's container where it is
# mp4, m4v, mov or mkv (any case) and Matroska for any other; an H.264 stream
# of the input's size and frame count, in yuv420p, or in yuv444p with one
# warning line when a side is odd; --crf and --preset reach the encoder; no
# net PNG and no SVG beside it; the summary counts files once a clip is in
# the list.
# usage: video_outputs.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

# input, the output it gives, the container family it must be written in
table=(
  "Upper.MP4 Upper_mosaic.mp4 mov"
  "plain.m4v plain_mosaic.m4v mov"
  "Quick.MOV Quick_mosaic.mov mov"
  "matroska.mkv matroska_mosaic.mkv matroska"
  "old.avi old_mosaic.mkv matroska"
  "web.webm web_mosaic.mkv matroska"
  "broadcast.ts broadcast_mosaic.mkv matroska"
)
inputs=() outputs=()
for row in "${table[@]}"; do
  set -- $row
  make_clip "$1"
  inputs+=("$1") outputs+=("$2")
done

run --output-dir o "${inputs[@]}"
expect_status 0 "every container"
only_files o "${outputs[@]}"
[ "$(tail -n 1 err)" = "Converted 7 of 7 files" ] || fail "summary with clips only"
[ "$(lines_of err)" -eq 1 ] || fail "lines beside the summary"
[ "$(lines_of out)" -eq 7 ] || fail "not one line for each clip"
for row in "${table[@]}"; do
  set -- $row
  in=$1 result=o/$2 family=$3
  grep -q "^$in: .*$result\$" out || fail "$in: its line does not name $result"
  [ "$(probe "$result" stream=codec_type | sort | uniq -c | awk '$2 == "video" { print $1 }')" = 1 ] \
    || fail "$in: not one video stream"
  [ "$(first_value "$result" stream=codec_name v:0)" = h264 ] || fail "$in: not H.264"
  [ "$(first_value "$result" stream=pix_fmt v:0)" = yuv420p ] || fail "$in: not yuv420p"
  [ "$(size_of "$result")" = "$(size_of "$in")" ] || fail "$in: size $(size_of "$result" | tr '\n' ' ')"
  [ "$(frames_decoded "$result")" = "$(frames_decoded "$in")" ] || fail "$in: $(frames_decoded "$result") frames"
  case $family in
    matroska) probe "$result" format=format_name | grep -q '^matroska' || fail "$in: not Matroska" ;;
    mov) probe "$result" format=format_name | grep -q '^mov,mp4' || fail "$in: not an MP4 or QuickTime file" ;;
  esac
  # Audio goes along (its bytes are compared in video_streams.sh).
  [ "$(probe "$in" stream=codec_name a | head -n 1)" = "$(probe "$result" stream=codec_name a | head -n 1)" ] \
    || fail "$in: its audio stream is not in $result"
done
[ "$(first_value o/Quick_mosaic.mov format_tags=major_brand | tr -d ' ')" = qt ] || fail "a .mov written as another kind of file"

# An animated GIF stays a picture, as before there were videos: its first
# frame is converted, one warning line says so, and no mosaic video appears.
make_clip moving.gif
run --output-dir gif moving.gif
expect_status 0 "an animated GIF"
grep -qx 'vemora-convert: moving.gif: converted with a warning: The picture is an animation of [0-9]* frames: only its first frame was converted.' err \
  || fail "an animated GIF is not converted as a picture with one warning"
[ "$(tail -n 1 err)" = "Converted 1 of 1 picture" ] || fail "an animated GIF counted as a file"
only_files gif moving_net.png moving_color_output.png moving_output.svg

# A HEIC still, which FFmpeg takes for a movie container, is a picture by its
# content, also under a clip's name.
command convert -size 64x48 gradient:red-blue photo.heic || fail "fixture photo.heic"
cp photo.heic phone.mp4
run --output-dir heic photo.heic phone.mp4
expect_status 0 "a HEIC still"
only_files heic photo_net.png photo_color_output.png photo_output.svg phone_net.png phone_color_output.png \
  phone_output.svg
[ "$(tail -n 1 err)" = "Converted 2 of 2 pictures" ] || fail "a HEIC still counted as a file"

# A clip beside a picture: the picture keeps its three files, the clip gets one.
ff -f lavfi -i testsrc2=size=96x64 -frames:v 1 still.png || fail "fixture still.png"
run --output-dir mixed still.png matroska.mkv
expect_status 0 "a picture and a clip"
only_files mixed still_net.png still_color_output.png still_output.svg matroska_mosaic.mkv
[ "$(tail -n 1 err)" = "Converted 2 of 2 files" ] || fail "summary with a picture and a clip"
run --output-dir pictures still.png still.png
[ "$(tail -n 1 err)" = "Converted 1 of 2 pictures" ] || fail "summary with pictures only"

# The encoder's settings: crf 20 and the medium preset unless told, as
# ffmpeg's libx264 gives them for the same words.
ff -i plain.m4v -c:v libx264 -crf 20 -preset medium ref-default.mkv || fail "reference encode"
ff -i plain.m4v -c:v libx264 -crf 31 -preset veryfast ref-fast.mkv || fail "reference encode"
run --crf 31 --preset veryfast --output-dir fast plain.m4v
expect_status 0 "--crf 31 --preset veryfast"
for pair in "o/plain_mosaic.m4v ref-default.mkv" "fast/plain_mosaic.m4v ref-fast.mkv"; do
  set -- $pair
  for setting in crf subme me ref rc_lookahead trellis bframes b_adapt direct; do
    [ "$(x264_setting "$1" $setting)" = "$(x264_setting "$2" $setting)" ] \
      || fail "$1: $setting=$(x264_setting "$1" $setting), $2 has $(x264_setting "$2" $setting)"
  done
done
[ "$(x264_setting fast/plain_mosaic.m4v crf)" = 31.0 ] || fail "--crf 31 not used"

for bad in "--crf fast" "--preset warp-speed"; do
  run $bad --output-dir bad plain.m4v
  expect_status 2 "$bad"
  [ "$(tail -n 1 err)" = "Try 'vemora-convert --help'." ] || fail "$bad: not a usage error"
  [ ! -e bad ] || fail "$bad: something was written"
done

# Odd sides keep their size exactly, in yuv444p, with one warning line each;
# the even clip in the same run has none.
make_clip odd-both.mkv 97x63 1.5 10 -pix_fmt yuv444p
make_clip odd-width.mp4 95x64 1.5 10 -pix_fmt yuv444p
run --output-dir odd odd-both.mkv plain.m4v odd-width.mp4
expect_status 0 "odd sizes"
only_files odd odd-both_mosaic.mkv plain_mosaic.m4v odd-width_mosaic.mp4
[ "$(lines_of err)" -eq 3 ] || fail "odd sizes: not a warning for each odd clip and the summary"
for clip in odd-both.mkv odd-width.mp4; do
  result=odd/${clip%.*}_mosaic.${clip##*.}
  [ "$(size_of "$result")" = "$(size_of "$clip")" ] || fail "$clip: size $(size_of "$result" | tr '\n' ' ')"
  [ "$(first_value "$result" stream=pix_fmt v:0)" = yuv444p ] || fail "$clip: not yuv444p"
  [ "$(frames_decoded "$result")" = "$(frames_decoded "$clip")" ] || fail "$clip: frames lost"
  [ "$(grep -c "^vemora-convert: $clip: converted with a warning: .*[Pp]layer" err)" -eq 1 ] \
    || fail "$clip: no warning line about players"
done
[ "$(first_value odd/plain_mosaic.m4v stream=pix_fmt v:0)" = yuv420p ] || fail "the even clip beside odd ones"
run --quiet --output-dir quiet odd-both.mkv
expect_status 0 "--quiet"
[ ! -s out ] && [ ! -s err ] || fail "--quiet: a line about a converted clip"

# One frame in a video container is still a clip: it has a duration.
make_clip one.mp4 96x64 0.1 10
[ "$(frames_decoded one.mp4)" = 1 ] || fail "fixture one.mp4 is not one frame"
run --output-dir one one.mp4
expect_status 0 "a clip of one frame"
only_files one one_mosaic.mp4
[ "$(frames_decoded one/one_mosaic.mp4)" = 1 ] || fail "a clip of one frame gave $(frames_decoded one/one_mosaic.mp4)"
echo "all cases passed"
