#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What --center auto costs: vemora-convert with it against the same run with
# the centre it finds given as a fixed one, paired by farm-bench (ratio A/B
# of the wall times), then the search's own steps after the reduced decode
# (vemora-subject-bench).
#
#   bench/auto_centre.sh [RUNS]      RUNS pairs, default 31 (on a shared machine
#                                    fewer say little: its speed drifts)
#
# The picture is a 6000 x 4000 JPEG of 200 x 150 random noise enlarged with
# cubic interpolation (quality 90), drawn once into the tree's workloads
# folder: blotches of every colour at every place, the face cascade's worst
# case. BENCH_PHOTO=path times a picture of your own beside it (a real photo,
# say). BENCH_BUILD=path uses another tree as it is configured, as run.sh does.
set -euo pipefail
export OPENCV_IO_MAX_IMAGE_PIXELS=933120000 # kPixelCeiling, so each run is one process
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-31}
# shellcheck source=bench/bench_tree.sh
. "$root/bench/bench_tree.sh"
bench_tree "$root/build-bench" vemora-convert-launcher vemora-make-noise vemora-subject-bench
work=$build/workloads out=$build/bench-out/auto-centre
mkdir -p "$work" "$out"
noise=$work/noise-6000x4000.jpg
[ -f "$noise" ] || "$build/bench/vemora-make-noise" 6000 4000 "$noise"
convert=$build/cli/vemora-convert
net="--detail 400 --first-row 8"

for picture in "$noise" ${BENCH_PHOTO:+"$BENCH_PHOTO"}; do
  # B is fixed at the centre A finds, so both build and colour the same net
  # and the ratio is the cost of finding it.
  # shellcheck disable=SC2086 # the options are words
  found=$("$convert" --center auto $net --output-dir "$out" "$picture" | sed -n 's/.*: centre \([0-9]*,[0-9]*\) .*/\1/p')
  echo "== $(basename "$picture"): --center auto (A) against --center $found (B), $net"
  # shellcheck disable=SC2086 # the options are words
  farm-bench -n "$runs" --timeout 600 --vs "$convert --quiet --center $found $net --output-dir $out $picture" \
    -- "$convert" --quiet --center auto $net --output-dir "$out" "$picture" | grep -E 'wall|A/B|peak'
  echo "== the search's steps on $(basename "$picture")"
  VEMORA_SUBJECT_PICTURE=$picture "$build/bench/vemora-subject-bench" \
    --benchmark_filter='reduced_copy|search_after_reduced_decode|faces_only|cat_faces_only|decode' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '_median|Benchmark'
done
