#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The batch program on a disk that fills up and on one that turns read-only:
# each run fails with a message, the earlier outputs stay byte for byte, and
# no temporary file is left behind. Runs in a private mount namespace on a
# tiny tmpfs; skipped (77) where this process may not mount.
# usage: faults_on_small_disk.sh CONVERT MAKE_PICTURE WORK_DIR
set -u
if [ "${1:-}" != "--inside" ]; then
  unshare -m true 2>/dev/null || { echo "no mount namespace here: skipped"; exit 77; }
  exec unshare -m "$0" --inside "$@"
fi
shift
convert=$1 make_picture=$2 work=$3
rm -rf "$work" && mkdir -p "$work/disk"
mount -t tmpfs -o size=1m tmpfs "$work/disk" || { echo "cannot mount tmpfs: skipped"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

"$make_picture" "$work/photo.png" 200 150 || fail "test picture"
"$convert" --quiet --detail 14 --output-dir "$work/disk/out" "$work/photo.png" || fail "first conversion"
before=$(cd "$work/disk/out" && md5sum *)

dd if=/dev/zero of="$work/disk/filler" bs=4k 2>/dev/null
"$convert" --quiet --detail 14 --mode Average --output-dir "$work/disk/out" "$work/photo.png" 2>"$work/err"
status=$?
[ $status -eq 1 ] || fail "disk full: exit status $status"
grep -q "Could not write" "$work/err" || fail "disk full: no message: $(cat "$work/err")"
[ "$(cd "$work/disk/out" && md5sum *)" = "$before" ] || fail "disk full: earlier outputs changed or leftovers: $(ls "$work/disk/out")"
echo "disk full: $(cat "$work/err")"

rm -f "$work/disk/filler"
mount -o remount,ro "$work/disk" || fail "remount read-only"
"$convert" --quiet --detail 14 --mode Random --output-dir "$work/disk/out" "$work/photo.png" 2>"$work/err"
status=$?
[ $status -eq 1 ] || fail "read-only: exit status $status"
grep -q "cannot be written to" "$work/err" || fail "read-only: no message: $(cat "$work/err")"
[ "$(cd "$work/disk/out" && md5sum *)" = "$before" ] || fail "read-only: earlier outputs changed"
echo "read-only: $(cat "$work/err")"

# Room for part of the new set but not for all of it: the earlier set stays whole.
mount -o remount,rw "$work/disk" || fail "remount read-write"
used=$(du -sk "$work/disk/out" | cut -f1)
dd if=/dev/zero of="$work/disk/filler" bs=1k count=$((1024 - 3 * used / 2 - 8)) 2>/dev/null
"$convert" --quiet --detail 14 --mode Average --output-dir "$work/disk/out" "$work/photo.png" 2>"$work/err"
status=$?
[ $status -eq 1 ] || fail "full during the set: exit status $status"
grep -q "No space left on device" "$work/err" || fail "full during the set: $(cat "$work/err")"
[ "$(cd "$work/disk/out" && md5sum *)" = "$before" ] || fail "full during the set: earlier outputs changed"
[ "$(ls -A "$work/disk/out" | wc -l)" = 3 ] || fail "full during the set: leftovers: $(ls -A "$work/disk/out")"
echo "full during the set: $(cat "$work/err")"
