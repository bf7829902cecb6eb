#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Several pictures at a time give what one at a time gives: the same output
# bytes (Random with a seed), the same lines in the same order, the same status.
# usage: batch_jobs.sh CONVERT MAKE_PICTURE WORK_DIR
set -u
convert=$1 make_picture=$2 work=$3
. "$(dirname "$0")/batch_script_lib.sh"

mkdir pictures
for size in "300 200" "120 80" "90 160" "200 200"; do
  set -- $size
  "$make_picture" "pictures/p$1x$2.png" "$1" "$2" || fail "test picture"
done
head -c 2500 pictures/p300x200.png > pictures/cut.png
list=(../pictures/p300x200.png ../pictures/cut.png ../pictures/p120x80.png ../pictures/missing.png
      ../pictures/p90x160.png ../pictures/p200x200.png)

for jobs in 1 2 0; do
  mkdir "jobs$jobs" && (cd "jobs$jobs" && "$convert" --jobs $jobs --mode Random --seed 11 --output-dir out "${list[@]}" \
                          >stdout 2>stderr; echo $? >status)
done
[ "$(cat jobs1/status)" = 1 ] || fail "one at a time: status $(cat jobs1/status)"
[ "$(lines_of jobs1/stdout)" = 4 ] || fail "one at a time: $(cat jobs1/stdout)"
for jobs in 2 0; do
  for file in status stdout stderr; do
    cmp -s "jobs1/$file" "jobs$jobs/$file" || fail "--jobs $jobs: $file differs: $(diff "jobs1/$file" "jobs$jobs/$file")"
  done
  diff -r jobs1/out "jobs$jobs/out" >/dev/null || fail "--jobs $jobs: the outputs differ"
done
echo "all cases passed"
