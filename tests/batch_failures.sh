#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each picture that fails, whatever the cause (a decoder crashing in its
# process, a cut-off file, a missing one, a folder, a refused parameter), is
# one line on standard error and the rest of the batch converts; what the
# decoding libraries print never reaches the terminal on its own.
# usage: batch_failures.sh CONVERT MAKE_PICTURE CRASH_SHIM WORK_DIR
set -u
convert=$1 make_picture=$2 shim=$3 work=$4
. "$(dirname "$0")/batch_script_lib.sh"

"$make_picture" good.png 120 80 || fail "test picture"
cp good.png later.png
cp good.png crash-in-decoder.png  # the shim makes the decoder crash on this name
head -c 3000 good.png > cut.png   # libpng says "Read Error" on this one
mkdir folder.png
# A text chunk with a wrong checksum: libpng warns, the picture decodes.
{ head -c 33 good.png; printf '\0\0\0\4tEXta\0bc\0\0\0\0'; tail -c +34 good.png; } > crc.png

pictures=(good.png crash-in-decoder.png cut.png missing.png folder.png crc.png later.png)
# The sanitizer runtime insists on coming first; the shim is no sanitized code.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

for jobs in 1 3; do
  LD_PRELOAD=$shim run --jobs $jobs --output-dir "out$jobs" "${pictures[@]}"
  expect_status 1 "jobs $jobs"
  [ "$(cut -d: -f1 out | tr '\n' ' ')" = "good.png crc.png later.png " ] \
    || fail "jobs $jobs: the converted pictures' lines, in input order"
  [ -f "out$jobs/later_output.svg" ] || fail "jobs $jobs: the picture after the failures was not converted"
  [ "$(lines_of err)" -eq 6 ] || fail "jobs $jobs: not one line for each failure and the warning, then the summary"
  for picture in crash-in-decoder.png cut.png missing.png folder.png crc.png; do
    [ "$(grep -c "^vemora-convert: $picture: " err)" -eq 1 ] || fail "jobs $jobs: not one line for $picture"
  done
  # (Under AddressSanitizer the crash ends the process with a status instead of the signal.)
  grep -q "^vemora-convert: crash-in-decoder.png: .*stopped unexpectedly (" err \
    || fail "jobs $jobs: the crash is not that picture's line"
  grep -q "^vemora-convert: crc.png: converted with a warning: libpng warning: tEXt: CRC error$" err \
    || fail "jobs $jobs: the damaged picture that converted has no warning naming it"
  [ "$(tail -n 1 err)" = "Converted 3 of 7 pictures" ] || fail "jobs $jobs: summary"
done

LD_PRELOAD=$shim run --quiet --output-dir quiet "${pictures[@]}"
expect_status 1 "quiet"
[ ! -s out ] || fail "quiet: standard output is not empty"
[ "$(lines_of err)" -eq 4 ] || fail "quiet: only the four failures"

# An increment beyond a double's range is that picture's refusal, not a usage error.
run --output-dir huge --increment "$(printf '9%.0s' {1..400})" good.png
expect_status 1 "huge increment"
grep -q "^vemora-convert: good.png: The increment is out of range" err || fail "huge increment: no refusal"
[ ! -s out ] || fail "huge increment: converted"

# An output folder that cannot be made is each picture's failure, with the system's reason.
: > a-file
run --output-dir a-file/new good.png later.png
expect_status 1 "output folder under a file"
[ "$(grep -c '^vemora-convert: [a-z]*.png: Could not create the folder "a-file/new": Not a directory$' err)" -eq 2 ] \
  || fail "output folder under a file: not one line with the reason for each picture"

# An output folder whose name or path is longer than the system allows is
# said to be too long, with the limits, not to be missing.
long_name=$(printf 'n%.0s' {1..300})
long_path=$(printf 'p/%.0s' {1..2100})
for folder in "$long_name" "$long_path" "made/$long_name"; do
  run --output-dir "$folder" good.png later.png
  expect_status 1 "output folder of ${#folder} bytes"
  [ "$(grep -c "^vemora-convert: [a-z]*.png: The name of the output folder \"$folder\" is too long: the system takes paths of at most 4095 bytes, with at most 255 bytes for each name in them\.$" err)" -eq 2 ] \
    || fail "output folder of ${#folder} bytes: not one line saying the name is too long for each picture"
done
[ ! -e made ] && [ ! -e p ] || fail "a folder was made for an output folder whose name is too long"

# A picture named by a symbolic link that leads nowhere is named as a link, with where it leads.
ln -s nowhere.png gone.png
run --output-dir linked gone.png
expect_status 1 "a link to nothing"
[ "$(head -n 1 err)" = 'vemora-convert: gone.png: The file "gone.png" is a symbolic link to "nowhere.png", which does not exist.' ] \
  || fail "a link to nothing: not named as such"

# Centre tracks: one over the 16 MiB cap is refused as too large (one at
# the cap is read); a line's NUL bytes and control characters are shown,
# not cut short or sent to the terminal.
{ printf '0,1,1\n'; head -c $((16 * 1024 * 1024 - 6)) /dev/zero | tr '\0' ' '; } > at-cap.csv
run --center-track at-cap.csv --output-dir track good.png
expect_status 1 "a track at the cap"
grep -q '^vemora-convert: good.png: Not converted: --center-track moves the centre through a video' err \
  || fail "a track at the cap was not read"
printf ' ' >> at-cap.csv
printf '0,1,1\n1,\0x,5\n' > nul.csv
printf '0,1,1\n2,\033[31m,3\n' > escape.csv
while IFS='|' read -r track said; do
  run --center-track "$track" --output-dir track good.png
  expect_status 2 "track $track"
  [ "$(cat err)" = "vemora-convert: $said
Try 'vemora-convert --help'." ] || fail "track $track: not the usage error: $said"
done <<'EOF'
at-cap.csv|The centre track "at-cap.csv" is too large: a centre track may hold at most 16 MiB.
nul.csv|Line 2 of the centre track "nul.csv" is not "seconds,x,y": "1,\x00x,5".
escape.csv|Line 2 of the centre track "escape.csv" is not "seconds,x,y": "2,\x1B[31m,3".
EOF

# The result lines are the program's output: lost lines are a failure, said
# on standard error, after the conversions' own outcome.
for target in full closed; do
  case $target in
    full) "$convert" --output-dir "lost-$target" good.png >/dev/full 2>err; status=$? ;;
    closed) "$convert" --output-dir "lost-$target" good.png >&- 2>err; status=$? ;;
  esac
  expect_status 1 "standard output $target"
  [ -f "lost-$target/good_output.svg" ] || fail "standard output $target: the picture was not converted"
  [ "$(tail -n 1 err)" = "vemora-convert: could not write to standard output: $([ $target = full ] \
      && echo 'No space left on device' || echo 'Bad file descriptor')" ] || fail "standard output $target: no line said so"
done
"$convert" --quiet --output-dir lost-quiet good.png >/dev/full 2>err
status=$?
expect_status 0 "quiet, with nothing to write, on a full standard output"

# Live progress on a terminal, from the decode on, and the summary after it.
if command -v script >/dev/null; then
  script -qec "'$convert' --output-dir live good.png" /dev/null > terminal || fail "run on a terminal"
  for shown in "good.png: decoding" "good.png: ring 1 of" "good.png: colouring 100%" "good.png: writing" \
               "good.png: centre 60,40, detail 8 -> " "Converted 1 of 1 picture"; do
    grep -qF "$shown" terminal || fail "on a terminal, \"$shown\" was not shown: $(cat -v terminal)"
  done
  grep -q "net done" terminal && fail "ring counts end with the net's last ring"
fi
echo "all cases passed"
