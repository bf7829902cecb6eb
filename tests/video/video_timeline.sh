#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where a clip's timestamps start over (two or three files joined end to
# end, with or without sound), it is converted whole: each part goes on
# after the one before, frames and copied sound shifted alike, and one
# warning line names the times. A clip that ends early, by however little,
# gets the line naming where it ends; clips that end where they say, also
# where sound and pictures end apart, get no line at all.
# usage: video_timeline.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

# names_time LINE SECONDS: LINE names a time (as seconds or [h:]m:ss.s)
# within a tenth of a second of SECONDS.
names_time() {
  python3 - "$1" "$2" <<'EOF'
import re, sys
line, wanted = sys.argv[1], float(sys.argv[2])
times = [int(m.group(1) or 0) * 3600 + int(m.group(2)) * 60 + float(m.group(3))
         for m in re.finditer(r'(?:(\d+):)?(\d+):(\d+(?:\.\d+)?)', line)]
sys.exit(0 if any(abs(t - wanted) <= 0.1 for t in times) else 1)
EOF
}
# packet_times FILE STREAM: each packet's time from the file's start, in the order stored.
packet_times() {
  local start
  start=$(probe "$1" format=start_time)
  ffprobe -v error -select_streams "$2" -show_entries packet=pts_time -of csv=p=0 "$1" |
    awk -v s="$start" 'NF { printf "%.6f\n", $1 - s }'
}
# span FILE: from its start to where its last packet of any stream ends.
span() {
  local start
  start=$(probe "$1" format=start_time)
  ffprobe -v error -show_entries packet=pts_time,duration_time -of csv=p=0 "$1" |
    awk -F, -v s="$start" '$1 != "N/A" { e = $1 + ($2 == "N/A" ? 0 : $2); if (e > m) m = e } END { printf "%.6f\n", m - s }'
}
# end_of FILE: where its last video frame ends, from the file's start.
end_of() {
  frame_times "$1" | sort -g | tail -n 1 | awk -v d="$2" '{ printf "%.6f\n", $1 + d }'
}

# shifts PART OUT PARTS: OUT holds PARTS copies of the times in PART, each
# copy moved by one shift (within a millisecond tick); prints the shifts.
shifts() {
  awk -v parts="$3" 'NR == FNR { part[++n] = $1; next }
    { out[++m] = $1 }
    END {
      if (m != n * parts) { print "holds " m " times, not " n * parts > "/dev/stderr"; exit 1 }
      for (i = 0; i < parts; i++) {
        shift = out[i * n + 1] - part[1]
        for (k = 1; k <= n; k++) {
          d = out[i * n + k] - part[k] - shift
          if (d > 0.0011 || d < -0.0011) { print "time " i * n + k " is " out[i * n + k] > "/dev/stderr"; exit 1 }
        }
        printf "%.6f\n", shift
      }
    }' "$1" "$2"
}

# --- Timestamps that start over. (FFmpeg's Matroska reader reads two joined
# files, not three; its transport stream reader reads any number.)
make_clip part.mkv 96x64 1.5 10
make_clip part.ts 96x64 1.5 10
cat part.mkv part.mkv > twice.mkv
cat part.ts part.ts part.ts > thrice.ts
ff -i part.mkv -map 0:v -c copy silent.mkv || fail "fixture silent.mkv"
cat silent.mkv silent.mkv > silent-twice.mkv
for row in "twice.mkv 2" "thrice.ts 3"; do
  set -- $row
  [ "$(frames_decoded "$1")" -eq $(($2 * $(frames_decoded part.mkv))) ] || fail "fixture $1 does not decode whole"
done

run --output-dir o twice.mkv thrice.ts silent-twice.mkv
expect_status 0 "joined clips"
[ "$(tail -n 1 err)" = "Converted 3 of 3 files" ] || fail "summary"
[ "$(lines_of err)" -eq 4 ] || fail "not one warning line for each joined clip"
for row in "twice.mkv 2 part.mkv" "thrice.ts 3 part.ts" "silent-twice.mkv 2 silent.mkv"; do
  set -- $row
  clip=$1 parts=$2 single=$3 result=o/${1%.*}_mosaic.mkv
  length=$(span "$single")
  line=$(grep "^vemora-convert: $clip: converted with a warning: " err) || fail "$clip: no warning"
  [ "$(grep -o 'start over' <<<"$line" | wc -l)" -eq 1 ] || fail "$clip: not one line of its own: $line"
  for ((i = 1; i < parts; i++)); do
    names_time "$line" "$(awk -v p="$length" -v i=$i 'BEGIN { print p * i }')" \
      || fail "$clip: the warning does not name part $((i + 1))'s start near $i x $length s: $line"
  done
  [ "$(frames_decoded "$result")" -eq "$(frames_decoded "$clip")" ] \
    || fail "$clip: $(frames_decoded "$clip") frames became $(frames_decoded "$result")"
  # Each part's frames at the single file's times, moved on by a shift that
  # places the part after the one before: no overlap, no gap.
  frame_times "$single" > times-part
  frame_times "$result" > times-out
  shifts times-part times-out "$parts" > frame-shifts || fail "$clip: a part's frames moved apart: $(frame_times "$result" | tr '\n' ' ')"
  awk -v p="$length" 'NR > 1 { d = $1 - last; if (d < p - 0.0011 || d > p + 0.0011) bad = 1 } { last = $1 } END { exit bad }' frame-shifts \
    || fail "$clip: parts moved by $(tr '\n' ' ' < frame-shifts)for parts $length s long"
  more_than "$(awk -v p="$length" -v n="$parts" 'BEGIN { print p * n - 0.1 }')" "$(probe "$result" format=duration)" \
    "$clip: the output's length"
  [ "$single" = silent.mkv ] && continue
  # The sound: every packet as it was (a transport stream's AAC loses its
  # ADTS headers in Matroska), each part moved by its frames' shift.
  [ "$clip" = thrice.ts ] || cmp -s <(payloads "$clip" a:0) <(payloads "$result" a:0) \
    || fail "$clip: sound not copied packet for packet"
  packet_times "$single" a:0 > sound-part
  packet_times "$result" a:0 > sound-out
  shifts sound-part sound-out "$parts" > sound-shifts || fail "$clip: a part's sound packets moved apart"
  paste frame-shifts sound-shifts | awk '{ d = $1 - $2; if (d > 0.0011 || d < -0.0011) bad = 1 } END { exit bad }' \
    || fail "$clip: sound moved by $(tr '\n' ' ' < sound-shifts)and frames by $(tr '\n' ' ' < frame-shifts)"
done

# --- Clips that end early, and clips that do not.
# 100 frames at 25 fps; cut at 90 % of its bytes it decodes to about 90 and
# ends less than half a second early.
make_clip whole.mkv 96x64 4 25
head -c $(($(stat -c %s whole.mkv) * 9 / 10)) whole.mkv > short.mkv
# An MP4 with its index first, without sound, whose last frame is cut off:
# the index announces it.
ff -f lavfi -i testsrc2=size=96x64:rate=25:duration=2 -c:v libx264 -preset veryfast -movflags +faststart whole.mp4 \
  || fail "fixture whole.mp4"
last=$(ffprobe -v error -select_streams v -show_entries packet=size -of csv=p=0 whole.mp4 | tail -n 1)
head -c $(($(stat -c %s whole.mp4) - last)) whole.mp4 > short.mp4
decoded=$(frames_decoded short.mkv 2>/dev/null)
[ "$decoded" -gt 80 ] && [ "$decoded" -lt 100 ] || fail "fixture short.mkv decodes to $decoded frames"
# Sound longer than the pictures and the other way round; an AVI that holds
# a frame (its index counts it, no packet carries it); a variable frame rate.
ff -f lavfi -i testsrc2=size=96x64:rate=25:duration=1 -f lavfi -i sine=duration=2 \
   -c:v libx264 -preset veryfast -c:a aac long-sound.mkv || fail "fixture long-sound.mkv"
ff -i long-sound.mkv -c copy long-sound.mp4 || fail "fixture long-sound.mp4"
ff -f lavfi -i testsrc2=size=96x64:rate=25:duration=2 -f lavfi -i sine=duration=1 \
   -c:v libx264 -preset veryfast -c:a aac long-pictures.mkv || fail "fixture long-pictures.mkv"
make_clip held.avi 96x64 2 25
[ "$(first_value held.avi stream=nb_frames v:0)" -gt "$(frames_decoded held.avi)" ] \
  || echo "note: this ffmpeg's held.avi holds no held frame"
make_clip vfr.mkv 96x64 2 10 -vf "settb=1/1000,setpts='(N*0.05+N*N*0.004)/TB'" -fps_mode passthrough -enc_time_base 1/1000
# FLV gives no stream a length, and as the file's the time where it ends;
# ASF gives every stream the time where the file ends.
make_clip metadata.flv 96x64 2 30
ff -f lavfi -i testsrc2=size=96x64:rate=50:duration=2 -f lavfi -i sine=duration=2 -c:v wmv2 -c:a libmp3lame \
   every-stream.wmv || fail "fixture every-stream.wmv"

run --output-dir e short.mkv short.mp4
expect_status 0 "clips that end early"
for row in "short.mkv 0.04" "short.mp4 0.04"; do
  set -- $row
  clip=$1
  line=$(grep "^vemora-convert: $clip: converted with a warning: .*ends early" err) || fail "$clip: no warning that it ends early"
  ends=$(end_of "$clip" "$2" 2>/dev/null)
  names_time "$line" "$ends" || fail "$clip: the warning does not name $ends s, where it ends: $line"
done
run --output-dir c long-sound.mkv long-sound.mp4 long-pictures.mkv held.avi vfr.mkv metadata.flv every-stream.wmv part.mkv
expect_status 0 "clips that end where they say"
[ "$(cat err)" = "Converted 8 of 8 files" ] || fail "a clip that ends where it says got a line"
echo "all cases passed"
