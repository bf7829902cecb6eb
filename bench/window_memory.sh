#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's resident memory before, during and after a 3 s 4K video's
# run (bench/window_memory.cpp), pinned to two cores.
#
#   bench/window_memory.sh [VIDEO]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_tree.sh
. "$root/bench/bench_tree.sh"
bench_tree "$root/build-bench-window" gui vemora-window-memory
video=${1:-}
if [ -z "$video" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  video=$scratch/4k.mp4
  ffmpeg -v error -f lavfi -i testsrc2=size=3840x2160:rate=30:duration=3 -pix_fmt yuv420p "$video"
fi
cd "$(dirname "$video")"
taskset -c 0,1 "$build/bench/vemora-window-memory" "$video"
