#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --jobs 2 with two clips and a picture gives what one at a time gives: the
# same lines in the same order, the same status, the picture's same bytes,
# and clips of the same frames, each at its time (an encoder given other
# threads may round otherwise, so the clips' pixels are compared, not bytes).
# usage: video_jobs.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

make_clip first.mp4 96x64 2 10
make_clip second.mkv 128x96 1.5 25
ff -f lavfi -i testsrc2=size=120x80 -frames:v 1 still.png || fail "fixture still.png"
list=(first.mp4 still.png second.mkv)

for jobs in 1 2; do
  mkdir "jobs$jobs" && (cd "jobs$jobs" && "$convert" --jobs $jobs --mode Random --seed 3 --output-dir out \
                          "${list[@]/#/../}" >stdout 2>stderr; echo $? >status)
  [ "$(cat "jobs$jobs/status")" = 0 ] || fail "--jobs $jobs: status $(cat "jobs$jobs/status"): $(cat "jobs$jobs/stderr")"
  only_files "jobs$jobs/out" first_mosaic.mp4 still_net.png still_color_output.png still_output.svg second_mosaic.mkv
  [ "$(cat "jobs$jobs/stderr")" = "Converted 3 of 3 files" ] || fail "--jobs $jobs: standard error: $(cat "jobs$jobs/stderr")"
done
cmp -s jobs1/stdout jobs2/stdout || fail "--jobs 2: other lines: $(diff jobs1/stdout jobs2/stdout)"
[ "$(cut -d: -f1 jobs1/stdout | tr '\n' ' ')" = "../first.mp4 ../still.png ../second.mkv " ] || fail "lines not in input order"
for file in still_net.png still_color_output.png still_output.svg; do
  cmp -s "jobs1/out/$file" "jobs2/out/$file" || fail "--jobs 2: $file differs"
done
for clip in first.mp4 second.mkv; do
  result=${clip%.*}_mosaic.${clip##*.}
  [ "$(frames_decoded "jobs2/out/$result")" = "$(frames_decoded "$clip")" ] || fail "--jobs 2: $clip lost frames"
  [ "$(frame_times "jobs1/out/$result")" = "$(frame_times "jobs2/out/$result")" ] || fail "--jobs 2: $clip's frame times differ"
  raw "jobs1/out/$result" gray > one.gray
  raw "jobs2/out/$result" gray > two.gray
  read -r width height < <(size_of "$clip" | tr '\n' ' ')
  difference=$(python3 "$frames" --gray whole "$width" "$height" one.gray two.gray) || fail "--jobs 2: $clip's frames"
  at_most 1 "$difference" "--jobs 2: $clip's frames differ from one at a time by"
done
echo "all cases passed"
