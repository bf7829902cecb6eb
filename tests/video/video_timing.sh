#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each frame of a clip comes out once, at its own time: the output decodes to
# as many frames as the input, each within one tick of the coarser of the
# two streams' time bases (times counted from each file's start), and a
# variable frame rate stays variable.
# usage: video_timing.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

# Frames whose gaps grow from 54 to 198 ms, in a millisecond time base.
vfr=(-vf "settb=1/1000,setpts='(N*0.05+N*N*0.004)/TB'" -fps_mode passthrough -enc_time_base 1/1000)
make_clip cfr.mp4 96x64 1.5 10
make_clip ntsc.mp4 96x64 1 30000/1001
make_clip vfr.mkv 96x64 2 10 "${vfr[@]}"
make_clip vfr.mp4 96x64 2 10 "${vfr[@]}"
make_clip broadcast.ts 96x64 1.5 25   # starts about 1.4 s into its clock

# durations FILE: how many different gaps lie between its frames.
durations() { frame_times "$1" | awk 'NR > 1 { printf "%.3f\n", $1 - last } { last = $1 }' | sort -u | wc -l; }
for clip in vfr.mkv vfr.mp4; do
  [ "$(durations "$clip")" -gt 5 ] || fail "fixture $clip does not have a variable frame rate"
done

clips=(cfr.mp4 ntsc.mp4 vfr.mkv vfr.mp4 broadcast.ts)
run --output-dir o "${clips[@]}"
expect_status 0 "clips of every frame rate"
for clip in "${clips[@]}"; do
  ext=${clip##*.}
  case $ext in mp4 | mkv) ;; *) ext=mkv ;; esac
  result=o/${clip%.*}_mosaic.$ext
  [ -f "$result" ] || fail "$clip: no $result"
  [ "$(frames_decoded "$result")" = "$(frames_decoded "$clip")" ] \
    || fail "$clip: $(frames_decoded "$clip") frames became $(frames_decoded "$result")"
  tick=$( (time_base "$clip"; time_base "$result") | sort -g | tail -n 1)
  frame_times "$clip" > times-in
  frame_times "$result" > times-out
  [ "$(lines_of times-in)" -eq "$(lines_of times-out)" ] || fail "$clip: frames listed differ in number"
  paste times-in times-out | awk -v tick="$tick" -v clip="$clip" '
    $1 == "N/A" || $2 == "N/A" { print clip ": frame " NR " has no time"; bad = 1; next }
    { d = $1 - $2; if (d < 0) d = -d; if (d > tick + 1e-6) { print clip ": frame " NR " at " $1 " s came out at " $2 " s"; bad = 1 } }
    END { exit bad }' || fail "$clip: frame times moved by more than one tick ($tick s)"
done
for clip in vfr.mkv vfr.mp4; do
  result=o/${clip%.*}_mosaic.${clip##*.}
  [ "$(durations "$result")" -gt 5 ] || fail "$clip: the variable frame rate became constant"
done
echo "all cases passed"
