#!/usr/bin/env bash
# The benchmark: vemora-convert beside the floor (bench/floor.cpp) on each
# workload, alternating in one run, and a table of medians.
#
#   bench/run.sh [RUNS]      RUNS per program and workload, default 5
#
# Builds a Release tree in build-bench, draws the workload pictures once
# (kept in build-bench/workloads) and adds one 4096 x 4096 WebP from
# gnome-backgrounds when it is installed (BENCH_GNOME=all takes every one,
# BENCH_GNOME=none none). BENCH_ONLY=W1 runs only the rows whose name starts so;
# BENCH_CONVERT=path times another vemora-convert instead; BENCH_BASELINE=path
# times one more in the same alternation (an older build, say) and adds its
# median and ratio as the last two columns.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
runs=${1:-5}
work=$build/workloads
convert=${BENCH_CONVERT:-$build/cli/vemora-convert}
baseline=${BENCH_BASELINE:-}
out=$build/bench-out

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEMORA_BUILD_BENCH=ON \
  -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --parallel 2 >/dev/null
mkdir -p "$work" "$out"

picture() { # NAME WIDTH HEIGHT: the path of a photo-like picture, drawn once
  local path=$work/$1.png
  [ -f "$path" ] || "$build/tests/support/make_test_picture" "$path" "$2" "$3"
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
case "${BENCH_GNOME:-one}" in
  none) ;;
  *) for f in /usr/share/backgrounds/gnome/*.webp; do
       [ -f "$f" ] && file -b "$f" | grep -q '4096x4096' && gnome+=("$f")
     done ;;
esac
[ "${BENCH_GNOME:-one}" = one ] && [ ${#gnome[@]} -gt 1 ] && gnome=("${gnome[0]}")
for f in ${gnome[@]+"${gnome[@]}"}; do
  workloads+=("$(basename "$f" .webp)|$f|MaxColor|$net3")
done

# Runs a command under /usr/bin/time; prints "SECONDS PEAK_KB".
timed() {
  local log=$out/time.log
  /usr/bin/time -f "%e %M" -o "$log" "$@" >/dev/null
  cat "$log"
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf '%-12s %-8s %6s %8s %8s %6s %8s %8s %6s %6s %9s %8s' workload mode Mpx convert_s floor_s ratio conv_MB floor_MB memx B/px svg_MB svg_MB/s
[ -n "$baseline" ] && printf ' %8s %6s' base_s b_ratio
echo
for row in "${workloads[@]}"; do
  IFS='|' read -r name input mode options <<<"$row"
  case "$name" in "${BENCH_ONLY:-}"*) ;; *) continue ;; esac
  conv_t=() conv_m=() floor_t=() floor_m=() base_t=()
  for ((i = 0; i < runs; i++)); do
    # shellcheck disable=SC2086 # the options are words
    read -r t m < <(timed "$convert" --quiet --output-dir "$out" --mode "$mode" $options "$input")
    conv_t+=("$t") conv_m+=("$m")
    read -r t m < <(timed "$build/bench/vemora-floor" "$input" "$out")
    floor_t+=("$t") floor_m+=("$m")
    if [ -n "$baseline" ]; then
      # shellcheck disable=SC2086
      read -r t m < <(timed "$baseline" --quiet --output-dir "$out" --mode "$mode" $options "$input")
      base_t+=("$t")
    fi
  done
  stem=$(basename "${input%.*}")
  # The SVG alone, three times: its final sync makes one timing jumpy.
  svg_t=()
  for ((i = 0; i < 3; i++)); do
    # shellcheck disable=SC2086
    read -r svg_bytes t < <("$build/bench/vemora-svg-rate" --output-dir "$out" $options "$input")
    svg_t+=("$t")
  done
  svg_s=$(printf '%s\n' "${svg_t[@]}" | median)
  pixels=$(("$(file -b "$out/${stem}_net.png" | sed -E 's/.* ([0-9]+) x ([0-9]+),.*/\1 * \2/')"))
  ct=$(printf '%s\n' "${conv_t[@]}" | median) ft=$(printf '%s\n' "${floor_t[@]}" | median)
  cm=$(printf '%s\n' "${conv_m[@]}" | median) fm=$(printf '%s\n' "${floor_m[@]}" | median)
  bt=0
  [ -n "$baseline" ] && bt=$(printf '%s\n' "${base_t[@]}" | median)
  awk -v n="$name" -v bt="$bt" -v mo="$mode" -v px="$pixels" -v ct="$ct" -v ft="$ft" -v cm="$cm" -v fm="$fm" \
      -v sb="$svg_bytes" -v ss="$svg_s" 'BEGIN {
    printf "%-12s %-8s %6.1f %8.2f %8.2f %6.2f %8.0f %8.0f %6.2f %6.2f %9.1f %8.0f",
      n, mo, px / 1e6, ct, ft, ct / ft, cm / 1024, fm / 1024, cm / fm, cm * 1024 / px, sb / 1e6, sb / 1e6 / ss
    if (bt > 0) printf " %8.2f %6.2f", bt, bt / ft
    printf "\n" }'
done
