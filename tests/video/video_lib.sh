# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the video tests, sourced after setting convert (the batch
# program) and work (the test's folder): the batch scripts' helpers, clips
# drawn by FFmpeg's own sources, and the measurements taken with ffprobe,
# ffmpeg and frames.py. A machine without ffmpeg, ffprobe or python3 skips
# the test (status 77).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in ffmpeg ffprobe python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
# The program's path holds once the work folder is the current one.
case $convert in */*) convert=$(cd "$(dirname "$convert")" && pwd)/$(basename "$convert") ;; esac
# shellcheck source=tests/batch_script_lib.sh
. "$here/../batch_script_lib.sh"
frames=$here/frames.py

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

# make_clip FILE [WxH [SECONDS [RATE [ffmpeg output options...]]]]: a moving
# test picture with a sine tone (none in a GIF), in codecs the file's
# container takes; options after the rate come before the file name. With
# pattern=waves, smooth colour waves drifting over every pixel instead: the
# encoder loses little of them (the test picture's sharp coloured edges lose
# several levels to the chroma's subsampling alone), and blocks flatten them
# everywhere.
make_clip() {
  local file=$1 size=${2:-96x64} seconds=${3:-1.5} rate=${4:-10}
  shift $(($# < 4 ? $# : 4))
  local codecs
  case ${file##*.} in
    webm | WEBM) codecs=(-c:v libvpx-vp9 -deadline realtime -c:a libopus) ;;
    avi | AVI) codecs=(-c:v mpeg4 -q:v 3 -c:a libmp3lame) ;;
    gif | GIF) codecs=() ;;
    *) codecs=(-c:v libx264 -preset veryfast -c:a aac) ;;
  esac
  local sound=(-f lavfi -i "sine=frequency=440:duration=$seconds")
  case ${file##*.} in gif | GIF) sound=() ;; esac
  # testsrc2 draws even sides only: an odd side is cut from the next even one,
  # in a pixel format without subsampled chroma, which would round it again.
  local width=${size%x*} height=${size#*x} source
  source="testsrc2=size=$((width + width % 2))x$((height + height % 2)):rate=$rate:duration=$seconds"
  [ $((width % 2 + height % 2)) -eq 0 ] || source+=",format=yuv444p,crop=$width:$height:0:0"
  if [ "${pattern:-}" = waves ]; then
    source="nullsrc=size=$size:rate=$rate:duration=$seconds,format=gbrp,geq=r='128+90*sin(16*X/W+2*T)*cos(7*Y/H)'"
    source+=":g='128+90*sin(13*Y/H-T)*cos(9*X/W)':b='128+90*cos(12*(X+Y)/W+T)'"
  fi
  ff -f lavfi -i "$source" "${sound[@]}" \
     "${codecs[@]}" "$@" "$file" || fail "fixture $file"
}

# probe FILE ENTRIES [STREAM]: the values of ffprobe's -show_entries, one a
# line (a transport stream lists its streams twice: under its program too).
probe() {
  ffprobe -v error ${3:+-select_streams "$3"} -show_entries "$2" -of default=noprint_wrappers=1:nokey=1 "$1"
}
first_value() { probe "$@" | head -n 1; }
frames_decoded() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1" | head -n 1
}
size_of() { first_value "$1" stream=width v:0; first_value "$1" stream=height v:0; }

# frame_times FILE: each decoded video frame's time from the file's start, one a line.
frame_times() {
  local start
  start=$(probe "$1" format=start_time)
  ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 "$1" |
    cut -d, -f1 | awk -v s="$start" 'NF { if ($1 == "N/A") print "N/A"; else printf "%.6f\n", $1 - s }'
}
time_base() { first_value "$1" stream=time_base v:0 | awk -F/ '{ printf "%.9f\n", $1 / $2 }'; }

# payloads FILE STREAM: each packet's size and checksum, as copied out of the
# container without decoding, one packet a line; timestamps left out.
payloads() {
  ff -i "$1" -map "0:$2" -c copy -f framemd5 - | grep -v '^#' | awk -F', *' '{ print $5, $6 }'
}

# raw FILE [gray|rgb24]: the decoded frames as stored (no rotation applied).
raw() { ff -noautorotate -i "$1" -map 0:v:0 -f rawvideo -pix_fmt "${2:-rgb24}" -; }

# x264_setting FILE NAME: a setting the encoder wrote into its stream (crf, subme, ...).
x264_setting() {
  grep -a -o 'x264 - core [ -~]*' "$1" | head -n 1 | tr ' ' '\n' | sed -n "s/^$2=//p"
}

# only_files DIR NAME...: DIR holds exactly these names, hidden ones counted.
only_files() {
  local dir=$1 expected actual
  shift
  expected=$(printf '%s\n' "$@" | sort)
  actual=$(ls -A "$dir" | sort)
  [ "$actual" = "$expected" ] || fail "$dir holds $(echo "$actual" | tr '\n' ' ')but $(echo "$expected" | tr '\n' ' ')expected"
}

# at_most LIMIT VALUE WHAT / more_than LIMIT VALUE WHAT: compares measured levels.
at_most() { awk -v l="$1" -v v="$2" 'BEGIN { exit !(v <= l) }' || fail "$3: $2, more than $1"; }
more_than() { awk -v l="$1" -v v="$2" 'BEGIN { exit !(v > l) }' || fail "$3: $2, not more than $1"; }
