#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How well each way of finding the subject agrees with the boxes of
# bench/eval/boxes.csv: fetches the photos from their Debian packages once
# (bench/eval/fetch-photos.sh), then prints vemora-subject-eval's table.
#
#   bench/subject_eval.sh [--misses]    --misses names the tune half's and the drawn pictures' misses
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/bench_tree.sh
. "$root/bench/bench_tree.sh"
bench_tree "$root/build-bench" vemora-subject-eval
photos=$build/workloads/eval-photos
[ -f "$photos/.complete" ] || { "$root/bench/eval/fetch-photos.sh" "$photos" && touch "$photos/.complete"; }
"$build/bench/vemora-subject-eval" "$root/bench/eval/boxes.csv" "$photos" "$@"
