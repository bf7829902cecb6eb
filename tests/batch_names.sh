#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# File and folder names are bytes: a Latin-1 name converts into a Latin-1
# folder in any locale and is shown as the terminal allows. Output names are
# claimed in input order: a later picture whose outputs would overwrite an
# earlier one's is refused with a line naming both, and the earlier outputs stay.
# usage: batch_names.sh CONVERT MAKE_PICTURE WORK_DIR
set -u
convert=$1 make_picture=$2 work=$3
. "$(dirname "$0")/batch_script_lib.sh"

"$make_picture" good.png 120 80 || fail "test picture"
latin1=$(printf 'caf\xe9')
folder=$(printf 'r\xe9sultats-')
cp good.png "$latin1.png"

for locale in C C.UTF-8; do
  LC_ALL=$locale run --output-dir "$folder$locale" "$latin1.png" "$(printf 'absent\xe9.png')"
  expect_status 1 "$locale"
  for output in _net.png _color_output.png _output.svg; do
    [ -f "$folder$locale/$latin1$output" ] || fail "$locale: $latin1$output is not in the folder named with the same bytes"
  done
  [ "$(ls -d "$folder"* | wc -l)" -eq "$([ $locale = C ] && echo 1 || echo 2)" ] || fail "$locale: another folder was made"
  grep -qF 'caf\xE9.png: centre 60,40, detail 8 -> r\xE9sultats-' out || fail "$locale: the name as the terminal shows it"
  grep -qF 'vemora-convert: absent\xE9.png: The picture "absent\xE9.png" does not exist.' err \
    || fail "$locale: a missing Latin-1 name"
done

mkdir a b c
cp good.png a/pic.png
"$make_picture" b/pic.png 90 90 && "$make_picture" c/pic.jpg 100 60 && "$make_picture" d.png 80 80 || fail "pictures"
run --output-dir alone a/pic.png d.png
expect_status 0 "a/pic.png alone"

run --output-dir o a/pic.png b/pic.png c/pic.jpg d.png
expect_status 1 "same stems"
[ "$(cut -d: -f1 out | tr '\n' ' ')" = "a/pic.png d.png " ] || fail "same stems: converted"
for later in b/pic.png c/pic.jpg; do
  grep -q "^vemora-convert: $later: Not converted: .*\"a/pic.png\"" err || fail "same stems: $later not refused naming a/pic.png"
done
for output in pic_net.png pic_color_output.png pic_output.svg; do
  cmp -s "alone/$output" "o/$output" || fail "same stems: o/$output is not a/pic.png's"
done
[ "$(ls o | wc -l)" -eq 6 ] || fail "same stems: $(ls o)"

# The earlier picture holds its names even when it cannot be converted.
run --output-dir gone missing/pic.png b/pic.png
expect_status 1 "earlier missing"
grep -q "^vemora-convert: b/pic.png: Not converted: .*\"missing/pic.png\"" err || fail "earlier missing: b/pic.png converted"
[ ! -e gone/pic_net.png ] || fail "earlier missing: an output was written"

run --output-dir twice d.png d.png
expect_status 1 "twice"
[ "$(lines_of out)" -eq 1 ] && grep -q "^vemora-convert: d.png: Not converted again: it was given before" err || fail "twice: the second is not refused"
echo "all cases passed"
