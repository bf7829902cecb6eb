#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Everything of a clip but its pictures goes along unchanged: every audio
# stream packet for packet, the subtitle streams the output's container
# holds, the chapters, the title, the creation time, each stream's language
# and the rotation (the frames stay stored as they were, unturned).
# usage: video_streams.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

cat > subtitles.srt <<'EOF'
1
00:00:00,200 --> 00:00:00,700
First line

2
00:00:00,900 --> 00:00:01,400
Second line
EOF
ff -i subtitles.srt subtitles.ass || fail "fixture subtitles.ass"
cat > chapters.txt <<'EOF'
;FFMETADATA1
title=A clip with everything
[CHAPTER]
TIMEBASE=1/1000
START=0
END=700
title=Opening
[CHAPTER]
TIMEBASE=1/1000
START=700
END=1500
title=Closing
EOF
sources=(-f lavfi -i testsrc2=size=96x64:rate=10:duration=1.5
         -f lavfi -i sine=frequency=440:duration=1.5
         -f lavfi -i sine=frequency=660:duration=1.5:sample_rate=48000)
tags=(-metadata creation_time=2024-05-06T07:08:09.000000Z -metadata:s:v:0 language=ita
      -metadata:s:a:0 language=ger -metadata:s:a:1 language=fra)

# Matroska: two audio streams (AAC, Opus), SubRip and ASS subtitles, chapters.
ff "${sources[@]}" -i subtitles.srt -i subtitles.ass -i chapters.txt \
   -map 0:v -map 1:a -map 2:a -map 3:s -map 4:s -map_metadata 5 -map_chapters 5 \
   -c:v libx264 -preset veryfast -c:a:0 aac -c:a:1 libopus -c:s copy "${tags[@]}" \
   -metadata:s:s:0 language=eng -metadata:s:s:1 language=spa full.mkv || fail "fixture full.mkv"
# MP4: two AAC streams, a timed-text subtitle stream, chapters, a rotation.
ff "${sources[@]}" -i subtitles.srt -i chapters.txt \
   -map 0:v -map 1:a -map 2:a -map 3:s -map_metadata 4 -map_chapters 4 \
   -c:v libx264 -preset veryfast -c:a aac -c:s mov_text "${tags[@]}" -metadata:s:s:0 language=eng \
   unturned.mp4 || fail "fixture unturned.mp4"
# (ffmpeg 5.1 turns a rotate tag given while copying into the display matrix;
# a copy drops the creation time unless it is given again.)
ff -i unturned.mp4 -map 0 -c copy -metadata:s:v:0 rotate=90 "${tags[@]:0:2}" full.mp4 || fail "fixture full.mp4"
[ "$(first_value full.mp4 stream_side_data=rotation v:0)" != "" ] || fail "fixture full.mp4 has no rotation"
[ "$(probe full.mp4 format_tags=creation_time)" != "" ] || fail "fixture full.mp4 has no creation time"
# WebM with Opus, written as Matroska.
make_clip web.webm

run --output-dir o full.mkv full.mp4 web.webm
expect_status 0 "clips with every kind of stream"
only_files o full_mosaic.mkv full_mosaic.mp4 web_mosaic.mkv

# streams FILE: each stream but the video and data ones (an MP4's chapter
# track is a data stream): its kind, codec and language.
streams() {
  ffprobe -v error -show_entries stream=codec_type,codec_name:stream_tags=language -of compact=p=0 "$1" |
    grep -v -e 'codec_type=video' -e 'codec_type=data'
}
chapters() { ffprobe -v error -show_entries chapter=start_time,end_time:chapter_tags=title -of compact=p=0 "$1"; }

for pair in "full.mkv o/full_mosaic.mkv" "full.mp4 o/full_mosaic.mp4" "web.webm o/web_mosaic.mkv"; do
  set -- $pair
  in=$1 result=$2
  [ "$(streams "$result")" = "$(streams "$in")" ] \
    || fail "$in: streams beside the video, $(streams "$in" | tr '\n' ' ') became $(streams "$result" | tr '\n' ' ')"
  audio=$(probe "$in" stream=index a | wc -l)
  for ((i = 0; i < audio; i++)); do
    [ -n "$(payloads "$in" "a:$i")" ] || fail "$in: no packets read from audio stream $i"
    cmp -s <(payloads "$in" "a:$i") <(payloads "$result" "a:$i") \
      || fail "$in: audio stream $i not copied packet for packet: $(diff <(payloads "$in" "a:$i") <(payloads "$result" "a:$i") | head -n 4)"
  done
  subtitles=$(probe "$in" stream=index s | wc -l)
  for ((i = 0; i < subtitles; i++)); do
    [ -n "$(payloads "$in" "s:$i")" ] || fail "$in: no packets read from subtitle stream $i"
    cmp -s <(payloads "$in" "s:$i") <(payloads "$result" "s:$i") || fail "$in: subtitle stream $i changed"
  done
  [ "$(chapters "$result")" = "$(chapters "$in")" ] || fail "$in: chapters $(chapters "$result" | tr '\n' ' ')"
  [ "$(probe "$result" format_tags=title)" = "$(probe "$in" format_tags=title)" ] || fail "$in: title"
  [ "$(first_value "$result" stream_tags=language v:0)" = "$(first_value "$in" stream_tags=language v:0)" ] \
    || fail "$in: the video stream's language"
  [ "$(size_of "$result")" = "$(size_of "$in")" ] || fail "$in: stored size $(size_of "$result" | tr '\n' ' ')"
done
for clip in full.mkv full.mp4; do
  result=o/${clip%.*}_mosaic.${clip##*.}
  [ "$(probe "$result" format_tags=creation_time)" = 2024-05-06T07:08:09.000000Z ] \
    || fail "$clip: creation time $(probe "$result" format_tags=creation_time)"
  [ "$(chapters "$result" | wc -l)" -eq 2 ] || fail "$clip: chapters lost"
done
[ "$(probe o/full_mosaic.mkv format_tags=title)" = "A clip with everything" ] || fail "full.mkv: title lost"
[ "$(first_value o/full_mosaic.mp4 stream_side_data=rotation v:0)" = "$(first_value full.mp4 stream_side_data=rotation v:0)" ] \
  || fail "full.mp4: rotation $(first_value o/full_mosaic.mp4 stream_side_data=rotation v:0)"
[ "$(probe o/full_mosaic.mp4 stream_side_data=displaymatrix v:0)" = "$(probe full.mp4 stream_side_data=displaymatrix v:0)" ] \
  || fail "full.mp4: display matrix"
[ "$(first_value o/full_mosaic.mp4 stream=width v:0)" = 96 ] || fail "full.mp4: the turn was applied to the stored frames"
echo "all cases passed"
