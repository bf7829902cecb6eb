#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A file that gives no clip (sound alone, sound with a cover picture, an MP4
# cut off before its index, a FIFO) is one line on standard error and the
# batch goes on; a clip that ends early is converted as far as it decodes,
# with a warning line naming the time it ends at. The summary counts files,
# and the status is the same with --jobs 2.
# usage: video_failures.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

ff -f lavfi -i sine=duration=1 -c:a aac song.m4a || fail "fixture song.m4a"
ff -f lavfi -i sine=duration=1 -c:a libmp3lame song.mp3 || fail "fixture song.mp3"
ff -f lavfi -i testsrc2=size=96x64 -frames:v 1 still.png || fail "fixture still.png"
ff -i song.mp3 -i still.png -map 0 -map 1 -c copy -disposition:v attached_pic -id3v2_version 3 cover.mp3 \
  || fail "fixture cover.mp3"
[ "$(probe cover.mp3 stream_disposition=attached_pic v)" = 1 ] || fail "fixture cover.mp3 has no cover picture"
# An MP4 as ffmpeg writes it by default has its index (moov) at the end.
make_clip whole.mp4 96x64 2 10
head -c $(($(stat -c %s whole.mp4) / 2)) whole.mp4 > half.mp4
ffprobe -v error half.mp4 2>/dev/null && fail "fixture half.mp4 still opens"
mkdir pipe && mkfifo pipe/clip.mp4
# Matroska cut at 60 %: it opens, and decodes to about 12 of its 20 frames.
make_clip whole.mkv 96x64 2 10
head -c $(($(stat -c %s whole.mkv) * 6 / 10)) whole.mkv > cut.mkv
decoded=$(frames_decoded cut.mkv 2>/dev/null)
[ "$decoded" -gt 2 ] && [ "$decoded" -lt 20 ] || fail "fixture cut.mkv decodes to $decoded frames"
ends=$(frame_times cut.mkv 2>/dev/null | tail -n 1)
make_clip good.mp4 96x64 1 10

# A reader opening the FIFO waits for a writer: should the program do that,
# the test ends it rather than hang, and releases whatever still waits.
release_fifo() { exec 3<>pipe/clip.mp4; exec 3>&-; }
trap release_fifo EXIT

files=(song.m4a song.mp3 cover.mp3 half.mp4 pipe/clip.mp4 cut.mkv still.png good.mp4)
for jobs in 1 2; do
  timeout 600 "$convert" --jobs $jobs --output-dir "out$jobs" "${files[@]}" >out 2>err
  status=$?
  [ $status -ne 124 ] || fail "--jobs $jobs: still running after 10 minutes (waiting on the FIFO?)"
  expect_status 1 "--jobs $jobs"
  [ "$(cut -d: -f1 out | tr '\n' ' ')" = "cut.mkv still.png good.mp4 " ] \
    || fail "--jobs $jobs: the converted files' lines, in input order"
  only_files "out$jobs" cut_mosaic.mkv still_net.png still_color_output.png still_output.svg good_mosaic.mp4
  [ "$(lines_of err)" -eq 7 ] || fail "--jobs $jobs: not one line for each failure and the warning, then the summary"
  for file in song.m4a song.mp3 cover.mp3 half.mp4 pipe/clip.mp4; do
    [ "$(grep -c "^vemora-convert: $file: " err)" -eq 1 ] || fail "--jobs $jobs: not one line for $file"
    grep "^vemora-convert: $file: " err | grep -q 'converted with a warning' && fail "--jobs $jobs: $file converted"
  done
  [ "$(tail -n 1 err)" = "Converted 3 of 8 files" ] || fail "--jobs $jobs: summary"

  warning=$(grep "^vemora-convert: cut.mkv: converted with a warning: " err) \
    || fail "--jobs $jobs: the clip that ends early has no warning"
  # The warning names the time the clip ends at (its last frame at $ends s),
  # as seconds or as [hh:]mm:ss, not the length its header claims (2 s).
  python3 - "$ends" "$warning" <<'EOF' || fail "--jobs $jobs: the warning does not name the time near $ends s: $warning"
import re, sys
ends, line = float(sys.argv[1]), sys.argv[2].split('converted with a warning: ', 1)[1]
times = [float(m) for m in re.findall(r'(?<![\d:.])\d+(?:\.\d+)?(?![\d:.])', line)]
for m in re.finditer(r'(?:(\d+):)?(\d+):(\d+(?:\.\d+)?)', line):
    times.append(int(m.group(1) or 0) * 3600 + int(m.group(2)) * 60 + float(m.group(3)))
sys.exit(0 if any(abs(t - ends) <= 0.5 for t in times) else 1)
EOF
  got=$(frames_decoded "out$jobs/cut_mosaic.mkv")
  [ "$got" -ge $((decoded - 1)) ] && [ "$got" -le "$decoded" ] \
    || fail "--jobs $jobs: the clip that ends early gave $got frames, it decodes to $decoded"
done

# A clip named by a symbolic link that leads nowhere is named as a file, not as a picture.
ln -s nowhere.mp4 gone.mp4
run --output-dir linked gone.mp4
expect_status 1 "a link to nothing"
[ "$(head -n 1 err)" = 'vemora-convert: gone.mp4: The file "gone.mp4" is a symbolic link to "nowhere.mp4", which does not exist.' ] \
  || fail "a link to nothing: not named as a file that links nowhere"
echo "all cases passed"
