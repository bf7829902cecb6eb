#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A clip's run stopped in the middle (SIGINT or SIGTERM to the program,
# SIGKILL to its whole process group) loses nothing: an earlier
# STEM_mosaic.mp4 stays byte for byte, without one none appears, unless the
# run had finished, and then the file is whole. SIGINT and SIGTERM leave no
# temporary file either (a run folder of a commit cut short aside, which the
# next run settles); SIGKILL may leave a hidden one, never a visible one.
# usage: video_killed_run.sh CONVERT WORK_DIR
set -u -m # job control: each run in a process group of its own, SIGINT as a terminal sends it
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"
work=$(pwd)

# 600 frames of 640 x 360: several seconds of work, whatever the machine.
make_clip long.mp4 640x360 24 25 -preset ultrafast
length=$(frames_decoded long.mp4)
echo "an earlier mosaic, kept as it is" > earlier
# A run that refuses clips would leave everything in place: make sure it converts one.
make_clip short.mp4 96x64 1 10
"$convert" --quiet --output-dir "$work/first" short.mp4 || fail "a short clip was not converted"
[ -f first/short_mosaic.mp4 ] || fail "a short clip gave no short_mosaic.mp4"
stopped=0

# signal, seconds before it, whether an earlier output is there
cases=("INT 0.5 earlier" "TERM 0.5 none" "TERM 2 earlier" "KILL 0.5 earlier" "KILL 2 none")
for case in "${cases[@]}"; do
  set -- $case
  signal=$1 delay=$2 before=$3
  rm -rf out && mkdir out
  [ "$before" = earlier ] && cp earlier out/long_mosaic.mp4
  "$convert" --quiet --output-dir "$work/out" long.mp4 >/dev/null 2>"err-$signal-$delay" &
  pid=$!
  sleep "$delay"
  if [ "$signal" = KILL ]; then kill -KILL -- "-$pid" 2>/dev/null; else kill -s "$signal" "$pid" 2>/dev/null; fi \
    && stopped=$((stopped + 1))
  wait "$pid" 2>/dev/null
  # The clip's process may outlive the program until its own signal is
  # handled: wait for every process of this run to end, however long.
  for _ in $(seq 6000); do
    pgrep -f -- "--output-dir $work/out" >/dev/null || break
    sleep 0.05
  done
  pgrep -f -- "--output-dir $work/out" >/dev/null && fail "SIG$signal after ${delay}s: processes still running after 5 minutes"

  what="SIG$signal after ${delay}s"
  if [ -f out/long_mosaic.mp4 ] && ! cmp -s earlier out/long_mosaic.mp4; then
    [ "$(frames_decoded out/long_mosaic.mp4)" = "$length" ] || fail "$what: a partial long_mosaic.mp4 took the name"
    echo "$what: the run had finished"
  elif [ "$before" = earlier ]; then
    [ -f out/long_mosaic.mp4 ] || fail "$what: the earlier long_mosaic.mp4 is gone"
    echo "$what: the earlier output stayed"
  else
    [ ! -e out/long_mosaic.mp4 ] || fail "$what: a long_mosaic.mp4 appeared"
    echo "$what: nothing appeared"
  fi
  others=$(ls -A out | grep -v -x -e long_mosaic.mp4 -e '\.vemora-run\..*')
  case $signal in
    KILL) ! ls out | grep -q -v -x long_mosaic.mp4 || fail "$what: visible files left: $(ls out)" ;;
    *) [ -z "$others" ] || fail "$what: temporary files left: $others" ;;
  esac
  if compgen -G "out/.vemora-run.*" >/dev/null; then
    echo "$what: killed during the commit; the next run settles the folder"
    "$convert" --quiet --output-dir "$work/out" long.mp4 || fail "$what: the next run failed"
    compgen -G "out/.vemora-run.*" >/dev/null && fail "$what: the next run left the run folder"
    [ "$(frames_decoded out/long_mosaic.mp4)" = "$length" ] || fail "$what: the next run's output is not whole"
  fi
done
[ "$stopped" -gt 0 ] || fail "every run had ended before its signal: no run was stopped mid-clip"
echo "all cases passed"
