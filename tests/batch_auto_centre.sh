#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --center auto: each picture's line names the centre it used and why; a
# face cascade that cannot be read is one warning line, never a failure.
# usage: batch_auto_centre.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/batch_script_lib.sh"
messi=/usr/share/doc/opencv-doc/examples/data/messi5.jpg
cascade=/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml

# A flat picture has no subject: the middle.
convert -size 90x60 xc:'#3366aa' flat.png || fail "test picture"
run --center auto --output-dir o flat.png
expect_status 0 "flat picture"
grep -q '^flat.png: centre 45,30 (middle), detail 6 -> ' out || fail "flat picture: no middle centre"

# --detail auto without a subject: the default detail area, and the line says so.
run --center auto --detail auto --output-dir o flat.png
expect_status 0 "flat picture, detail auto"
grep -q '^flat.png: centre 45,30 (middle), detail 6 (default) -> ' out || fail "flat picture: no default detail"

if [ -f "$messi" ] && [ -f "$cascade" ]; then
  run --center auto --output-dir o "$messi"
  expect_status 0 "photo with a face"
  grep -Eq ': centre [0-9]+,[0-9]+ \(face\), detail ' out || fail "photo with a face: no face centre"

  run --center auto --detail auto --output-dir o "$messi"
  expect_status 0 "photo with a face, detail auto"
  grep -Eq ': centre [0-9]+,[0-9]+ \(face\), detail [0-9]+ \(face\) -> ' out || fail "photo with a face: no face detail"

  run --center auto --face-cascade "$work/missing.xml" --output-dir o "$messi" flat.png
  expect_status 0 "missing cascade"
  [ "$(lines_of err)" -eq 3 ] || fail "missing cascade: a warning line per picture and the summary expected"
  grep -q 'converted with a warning: The face detector.s cascade file ".*missing.xml" could not be read' err \
    || fail "missing cascade: no warning"
  grep -Eq 'messi5.jpg: centre [0-9]+,[0-9]+ \((salient region|middle)\)' out || fail "missing cascade: no fallback"
else
  echo "opencv-doc's messi5.jpg or opencv-data's cascade is missing: the face cases are skipped"
fi
echo "ok"
