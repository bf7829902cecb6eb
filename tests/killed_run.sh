#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A batch run stopped by SIGINT, SIGTERM or SIGKILL in the middle of a
# picture: the output folder then holds either the earlier set, byte for
# byte, or the whole new one, and no temporary file, hidden or not; or, when
# the kill came during the commit, the run's hidden run folder, which the
# next run into that folder settles and removes.
# usage: killed_run.sh CONVERT MAKE_PICTURE WORK_DIR
set -u -m # job control: background runs take SIGINT as a terminal would send it
convert=$1 make_picture=$2 work=$3
rm -rf "$work" && mkdir -p "$work/out" "$work/ref"
fail() { echo "FAIL: $*"; exit 1; }
# A fine net: the SVG alone takes a good part of a second to write.
fine=(--quiet --detail 10 --first-row 1 --increment 1.003)
listing() { (cd "$1" && ls -A | sort && md5sum -- *); }

"$make_picture" "$work/p.png" 2400 1600 || fail "test picture"
"$convert" "${fine[@]}" --mode Average --output-dir "$work/out" "$work/p.png" || fail "earlier run"
"$convert" "${fine[@]}" --mode MaxColor --output-dir "$work/ref" "$work/p.png" || fail "reference run"
earlier=$(listing "$work/out")
newer=$(listing "$work/ref")

for signal in INT TERM KILL; do
  for delay in 0.2 0.6; do
    "$convert" "${fine[@]}" --mode MaxColor --output-dir "$work/out" "$work/p.png" &
    pid=$!
    sleep "$delay"
    kill -s "$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # A picture's process outlives a killed batch until its own SIGTERM has
    # been handled: wait for it to end, however loaded the machine is.
    for _ in $(seq 1200); do
      pgrep -f -- "--output-dir $work/out" >/dev/null || break
      sleep 0.05
    done
    now=$(listing "$work/out")
    if [ "$now" = "$earlier" ]; then
      echo "SIG$signal after ${delay}s: the earlier set stayed"
    elif [ "$now" = "$newer" ]; then
      echo "SIG$signal after ${delay}s: the run had finished"
      "$convert" "${fine[@]}" --mode Average --output-dir "$work/out" "$work/p.png" || fail "restoring the earlier set"
    elif compgen -G "$work/out/.vemora-run.*" >/dev/null; then
      # Killed during its commit: its run folder stays until the next set
      # written into the folder settles it and removes it.
      echo "SIG$signal after ${delay}s: killed during the commit"
      "$convert" "${fine[@]}" --mode Average --output-dir "$work/out" "$work/p.png" || fail "settling the folder"
      [ "$(listing "$work/out")" = "$earlier" ] || fail "the next run left: $(listing "$work/out")"
    else
      fail "SIG$signal after ${delay}s left a mixed set or temporaries: $now"
    fi
  done
done
