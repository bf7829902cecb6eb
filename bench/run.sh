#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmark: vemora-convert beside the floors (bench/floor.cpp) on each
# workload, alternating in one run, and a table of medians.
#
#   bench/run.sh [RUNS]      RUNS per program and workload, default 5
#   bench/run.sh window [RUNS]
#                            the window instead (bench/window_bench.cpp): preview,
#                            Auto, picker and redraw on a photo-like 12000 x 9000
#                            JPEG drawn into a temporary folder, as ratios to
#                            decoding it whole; RUNS default 3
#
# Builds a Release tree in build-bench (BENCH_BUILD=path uses another tree as
# it is configured), draws the workload pictures once (kept in the tree's
# workloads folder, never in the sources): photo-like generated ones and, from
# gnome-backgrounds' 4096 x 4096 WebPs when installed, 5120 x 2880 photos saved
# as PNG and as JPEG and a 3840 x 2160 one. BENCH_GNOME=all adds a row for
# every WebP itself, BENCH_GNOME=none leaves the real photos out.
# BENCH_ONLY=W1 runs only the rows whose name starts so; BENCH_CONVERT=path
# times another vemora-convert instead; BENCH_BASELINE=path times one more in
# the same alternation (an older build, say), adds its median, its ratios and
# its peak memory as columns, and checks that both builds' outputs are the
# same: the PNGs pixel by pixel, the SVG byte for byte (same: yes or NO), and
# how much larger the larger of this build's two PNGs is (png%).
#
# The vemora-convert command puts OpenCV's pixel limit into the environment
# and runs the program in its place; the limit is put there beforehand too,
# so that an older build given as BENCH_BASELINE, which started itself over
# to set it, is timed as one process as well, as the floors are.
set -euo pipefail
export OPENCV_IO_MAX_IMAGE_PIXELS=933120000 # kPixelCeiling
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_tree.sh
. "$root/bench/bench_tree.sh"
if [ "${1:-}" = window ]; then
  bench_tree "$root/build-bench-window" gui vemora-window-bench
  exec "$build/bench/vemora-window-bench" "${2:-3}"
fi
runs=${1:-5}
bench_tree "$root/build-bench" vemora-convert-launcher vemora-floor vemora-svg-rate vemora-make-photo \
  vemora-same-pixels make_test_picture
work=$build/workloads
convert=${BENCH_CONVERT:-$build/cli/vemora-convert}
baseline=${BENCH_BASELINE:-}
out=$build/bench-out
mkdir -p "$work" "$out" "$out/base"

picture() { # NAME WIDTH HEIGHT: the path of a photo-like picture, drawn once
  local path=$work/$1.png
  [ -f "$path" ] || "$build/tests/support/make_test_picture" "$path" "$2" "$3"
  echo "$path"
}
photo() { # SOURCE NAME.EXT WIDTH HEIGHT: the path of a real photo cut to that size, made once
  local path=$work/$2
  [ -f "$path" ] || "$build/bench/vemora-make-photo" "$1" "$3" "$4" "$path"
  echo "$path"
}

w1=$(picture w1 5120 2880)
w3=$(picture w3 4096 4096)
w4=$(picture w4 12000 9000)
net1="--detail 300 --first-row 4 --growth linear --increment 2"
# W1 scaled to 108 megapixels: every length times sqrt(108e6 / 14.75e6) = 2.71,
# so the net has as many blocks as W1's and the detail area the same share.
net4="--detail 812 --first-row 11 --growth linear --increment 5"
net3="--detail 64 --first-row 1 --growth exponential --increment 1.01"

# name|picture|mode|net options
workloads=(
  "W1|$w1|Average|$net1"
  "W2|$w1|MaxColor|$net1"
  "W2|$w1|Random|$net1 --seed 1"
  "W3|$w3|MaxColor|$net3"
  "W4|$w4|Average|$net4"
)
gnome=()
if [ "${BENCH_GNOME:-one}" != none ]; then
  for f in /usr/share/backgrounds/gnome/*.webp; do
    [ -f "$f" ] && file -b "$f" | grep -q '4096x4096' && gnome+=("$f")
  done
fi
# The real photos: a rendered scene with grain and fine detail (the WebP with
# the most bytes per pixel), and soft gradients for the fine net.
grainy=/usr/share/backgrounds/gnome/pixels-l.webp soft=/usr/share/backgrounds/gnome/adwaita-l.webp
if [ "${BENCH_GNOME:-one}" != none ] && [ -f "$grainy" ] && [ -f "$soft" ]; then
  p_png=$(photo "$grainy" p5k.png 5120 2880)
  p_jpg=$(photo "$grainy" p5k.jpg 5120 2880)
  p_4k=$(photo "$soft" p4k.png 3840 2160)
  for mode in Average MaxColor Random; do
    workloads+=("P5k-png|$p_png|$mode|$net1 --seed 1" "P5k-jpg|$p_jpg|$mode|$net1 --seed 1")
  done
  workloads+=("P4k-fine|$p_4k|MaxColor|$net3")
fi
[ "${BENCH_GNOME:-one}" = one ] && [ ${#gnome[@]} -gt 1 ] && gnome=("${gnome[0]}")
for f in ${gnome[@]+"${gnome[@]}"}; do
  workloads+=("$(basename "$f" .webp)|$f|MaxColor|$net3")
done

# Runs a command under /usr/bin/time; prints "SECONDS PEAK_KB" and then
# whatever the command printed.
timed() {
  local log=$out/time.log
  /usr/bin/time -f "%e %M" -o "$log" "$@" >"$out/stdout.log"
  echo "$(cat "$log") $(cat "$out/stdout.log")"
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
size_of() { stat -c %s "$1"; }

# Whether the baseline's outputs (in base) are this build's (in out): prints
# "SAME PNG_GROWTH_PER_CENT".
compare_outputs() { # STEM
  local same=yes growth=-100 kind mine theirs
  for kind in _net.png _color_output.png; do
    mine=$out/$1$kind theirs=$out/base/$1$kind
    "$build/bench/vemora-same-pixels" "$mine" "$theirs" >/dev/null || same=NO
    growth=$(awk -v a="$(size_of "$mine")" -v b="$(size_of "$theirs")" -v g="$growth" \
      'BEGIN {p = (a / b - 1) * 100; print (p > g) ? p : g}')
  done
  cmp -s "$out/$1_output.svg" "$out/base/$1_output.svg" || same=NO
  echo "$same $growth"
}

printf '%-9s %-8s %5s %6s %6s %5s %6s %5s %6s %6s %5s %6s %7s %7s' workload mode Mpx conv_s floor_s ratio \
  tight_s t_rat conv_MB flr_MB memx svg_MB svg_MB/s png_MB
[ -n "$baseline" ] && printf ' %6s %5s %5s %7s %4s %5s' base_s b_rat bt_rat base_MB same png%
echo
for row in "${workloads[@]}"; do
  IFS='|' read -r name input mode options <<<"$row"
  case "$name" in "${BENCH_ONLY:-}"*) ;; *) continue ;; esac
  stem=$(basename "${input%.*}")
  conv_t=() conv_m=() floor_t=() floor_m=() tight_t=() base_t=() base_m=()
  for ((i = 0; i < runs; i++)); do
    # shellcheck disable=SC2086 # the options are words
    read -r t m < <(timed "$convert" --quiet --output-dir "$out" --mode "$mode" $options "$input")
    conv_t+=("$t") conv_m+=("$m")
    read -r t m < <(timed "$build/bench/vemora-floor" "$input" "$out")
    floor_t+=("$t") floor_m+=("$m")
    # The tight floor's wall time less the read-back of the outputs it starts with.
    read -r t m prep < <(timed "$build/bench/vemora-floor" --tight "$input" "$out" "$out/${stem}_net.png" \
      "$out/${stem}_color_output.png" "$out/${stem}_output.svg")
    tight_t+=("$(awk -v t="$t" -v p="$prep" 'BEGIN {print t - p}')")
    if [ -n "$baseline" ]; then
      # shellcheck disable=SC2086
      read -r t m < <(timed "$baseline" --quiet --output-dir "$out/base" --mode "$mode" $options "$input")
      base_t+=("$t") base_m+=("$m")
    fi
  done
  # Before the SVG timing below overwrites this build's SVG.
  verdict="- 0"
  [ -n "$baseline" ] && verdict=$(compare_outputs "$stem")
  # The SVG alone, three times: its final sync makes one timing jumpy.
  svg_t=()
  for ((i = 0; i < 3; i++)); do
    # shellcheck disable=SC2086
    read -r svg_bytes t < <("$build/bench/vemora-svg-rate" --output-dir "$out" $options "$input")
    svg_t+=("$t")
  done
  svg_s=$(printf '%s\n' "${svg_t[@]}" | median)
  pixels=$(("$(file -b "$out/${stem}_net.png" | sed -E 's/.* ([0-9]+) x ([0-9]+),.*/\1 * \2/')"))
  png_bytes=$(($(size_of "$out/${stem}_net.png") + $(size_of "$out/${stem}_color_output.png")))
  ct=$(printf '%s\n' "${conv_t[@]}" | median) ft=$(printf '%s\n' "${floor_t[@]}" | median)
  cm=$(printf '%s\n' "${conv_m[@]}" | median) fm=$(printf '%s\n' "${floor_m[@]}" | median)
  tt=$(printf '%s\n' "${tight_t[@]}" | median)
  bt=0 bm=0
  if [ -n "$baseline" ]; then
    bt=$(printf '%s\n' "${base_t[@]}" | median) bm=$(printf '%s\n' "${base_m[@]}" | median)
  fi
  read -r same growth <<<"$verdict"
  awk -v n="$name" -v mo="$mode" -v px="$pixels" -v ct="$ct" -v ft="$ft" -v tt="$tt" -v cm="$cm" -v fm="$fm" \
      -v sb="$svg_bytes" -v ss="$svg_s" -v pb="$png_bytes" -v bt="$bt" -v bm="$bm" -v same="$same" \
      -v growth="$growth" 'BEGIN {
    printf "%-9s %-8s %5.1f %6.2f %6.2f %5.2f %6.2f %5.2f %6.0f %6.0f %5.2f %6.1f %7.0f %7.1f",
      n, mo, px / 1e6, ct, ft, ct / ft, tt, ct / tt, cm / 1024, fm / 1024, cm / fm, sb / 1e6, sb / 1e6 / ss, pb / 1e6
    if (bt > 0) printf " %6.2f %5.2f %5.2f %7.0f %4s %+5.1f", bt, bt / ft, bt / tt, bm / 1024, same, growth
    printf "\n" }'
done
