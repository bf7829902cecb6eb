#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What converting a clip costs: vemora-convert on an H.264 clip with AAC
# sound, against the floor every conversion of it pays, FFmpeg decoding it and
# encoding it again with the same encoder and settings, the sound copied:
#
#   ffmpeg -i IN -map 0 -c:v libx264 -preset medium -crf 20 -c:a copy OUT
#
# paired by farm-bench (ratio A/B of the wall times, peak memory of the
# largest process), then one run of each under /usr/bin/time -v for the
# maximum resident set, at 1920 x 1080 (30 fps, 10 s) and 3840 x 2160 (30 fps,
# 3 s), each with the default colouring and a fixed centre (the middle), then
# with --center auto, on two workloads (see clip below). Then one run's
# profile (vemora-video-phases: decode, mosaic, encode).
#
#   bench/video.sh [--quick] [RUNS]   RUNS pairs, default 3; --quick: 3 s and 1 s clips
#
# The clips are drawn once into the tree's workloads folder, with a sine
# tone. Each
# command is first run once on its own: one that fails stops the benchmark
# before it is timed. BENCH_BUILD=path uses another tree as it is
# configured, BENCH_CONVERT=path times another vemora-convert.
set -euo pipefail
export OPENCV_IO_MAX_IMAGE_PIXELS=933120000 # kPixelCeiling, so each run is one process
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
if [ "${1:-}" = --quick ]; then quick=1; shift; fi
runs=${1:-3}
for tool in ffmpeg ffprobe farm-bench /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
# shellcheck source=bench/bench_tree.sh
. "$root/bench/bench_tree.sh"
bench_tree "$root/build-bench" vemora-convert-launcher vemora-video-phases
convert=${BENCH_CONVERT:-$build/cli/vemora-convert}
work=$build/workloads out=$build/bench-out/video
mkdir -p "$work" "$out"

# clip KIND WIDTH HEIGHT SECONDS: the path of the workload clip of that kind
# and size, drawn once. KIND walkers: OpenCV's vtest.avi (opencv-doc), real
# camera footage of people walking across a square, played three times as
# fast to make 30 fps of real motion and sensor noise; KIND pan: a slow pan
# down gnome-backgrounds' "pixels", a flat illustration that costs the floor
# little and whose mosaic's blocks change colour as it slides under them,
# the hard case. Each falls back to testsrc2 where its source is missing.
clip() {
  local kind=$1 width=$2 height=$3 seconds=$4
  local path=$work/$kind-${width}x${height}-${seconds}s.mp4 source filter=()
  local photo=/usr/share/backgrounds/gnome/pixels-l.webp walkers=/usr/share/doc/opencv-doc/examples/data/vtest.avi
  if [ -f "$path" ]; then echo "$path"; return; fi
  if [ "$kind" = pan ] && [ -f "$photo" ]; then
    # A 16:9 window sliding down the square photo, scaled to the clip's
    # size: every pixel moves, as in a camera pan.
    source=(-loop 1 -framerate 30 -i "$photo")
    filter=(-filter:v "crop=w=iw:h=iw*9/16:x=0:y='(ih-oh)*t/$seconds',scale=$width:$height,format=yuv420p")
  elif [ "$kind" = walkers ] && [ -f "$walkers" ]; then
    source=(-i "$walkers")
    filter=(-filter:v "setpts=PTS/3,scale=$width:$height,format=yuv420p")
  else
    source=(-f lavfi -i "testsrc2=size=${width}x${height}:rate=30")
  fi
  ffmpeg -nostdin -hide_banner -loglevel error -y "${source[@]}" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
    "${filter[@]}" -t "$seconds" -r 30 -c:v libx264 -preset veryfast -crf 18 -c:a aac -b:a 128k "$path.part.mp4" >&2
  mv "$path.part.mp4" "$path"
  echo "$path"
}

# max_rss COMMAND...: the largest resident set of one run, in MiB.
max_rss() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { printf "%.0f MiB\n", $2 / 1024 }'
}

if [ $quick = 1 ]; then sizes=("1920 1080 3" "3840 2160 1"); else sizes=("1920 1080 10" "3840 2160 3"); fi
for workload in walkers pan; do
for size in "${sizes[@]}"; do
  read -r width height seconds <<<"$size"
  input=$(clip "$workload" "$width" "$height" "$seconds")
  frames=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$input")
  floor=(ffmpeg -nostdin -hide_banner -loglevel error -y -i "$input" -map 0 -c:v libx264 -preset medium -crf 20
         -c:a copy "$out/floor.mp4")
  echo "== $(basename "$input"): $frames frames; floor: ${floor[*]}"
  "${floor[@]}" || { echo "the floor failed on $input" >&2; exit 1; }
  echo "floor alone: max RSS $(max_rss "${floor[@]}")"
  for centre in "$((width / 2)),$((height / 2))" auto; do
    echo "== vemora-convert --center $centre (A) against the floor (B)"
    "$convert" --quiet --center "$centre" --output-dir "$out" "$input" \
      || { echo "vemora-convert did not convert $input" >&2; exit 1; }
    [ -f "$out/$(basename "${input%.*}")_mosaic.mp4" ] || { echo "vemora-convert wrote no clip into $out" >&2; exit 1; }
    farm-bench -n "$runs" --timeout 3600 --vs "${floor[*]}" \
      -- "$convert" --quiet --center "$centre" --output-dir "$out" "$input" | grep -E 'wall|A/B|peak|exit'
    echo "vemora-convert --center $centre: max RSS $(max_rss "$convert" --quiet --center "$centre" --output-dir "$out" "$input")"
  done
done
done
echo "== one run's profile, walkers at 1920 x 1080"
"$build/bench/vemora-video-phases" "$(clip walkers 1920 1080 "$( [ $quick = 1 ] && echo 3 || echo 10 )")"
