#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fetches the evaluation photos that boxes.csv names from the Debian packages
# that ship them, unpacked (not installed) into a cache, and copies them into DIR.
#
#   bench/eval/fetch-photos.sh DIR      cache: $VEMORA_EVAL_CACHE, default ~/.cache/vemora-eval
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
out=$1
cache=${VEMORA_EVAL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vemora-eval}
mkdir -p "$out" "$cache/debs" "$cache/root"

# Where each package keeps its photos.
declare -A folder=(
  [opencv-doc]=usr/share/doc/opencv-doc/examples/data
  [python3-skimage]=usr/lib/python3/dist-packages/skimage/data
  [python3-sklearn]=usr/lib/python3/dist-packages/sklearn/datasets/images
)
for package in "${!folder[@]}"; do
  debs=("$cache/debs/${package}"_*.deb)
  if [ ! -f "${debs[0]}" ]; then
    (cd "$cache/debs" && apt-get download "$package")
    debs=("$cache/debs/${package}"_*.deb)
  fi
  [ -d "$cache/root/${folder[$package]}" ] || dpkg-deb -x "${debs[0]}" "$cache/root"
done

missing=0
while IFS=, read -r file _; do
  case $file in ''|'#'*|file) continue ;; esac
  found=
  for package in "${!folder[@]}"; do
    [ -f "$cache/root/${folder[$package]}/$file" ] && found=$cache/root/${folder[$package]}/$file && break
  done
  if [ -n "$found" ]; then cp "$found" "$out/$file"; else echo "not in any package: $file" >&2; missing=1; fi
done < "$here/boxes.csv"
exit $missing
