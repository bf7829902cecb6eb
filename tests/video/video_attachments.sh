#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cover pictures and attachments go along where the output holds them:
# Matroska's attachments (pictures and other files) and covers into a
# Matroska output, an MP4's cover into an MP4 output, byte for byte with
# their names and kinds. Every other pair (attachments into an MP4, a cover
# into a QuickTime file) is one warning line naming what was dropped.
# usage: video_attachments.sh CONVERT WORK_DIR
set -u
convert=$1 work=$2
. "$(dirname "$0")/video_lib.sh"

ff -f lavfi -i testsrc2=size=32x32 -frames:v 1 cover.png || fail "fixture cover.png"
ff -f lavfi -i testsrc2=size=48x32 -frames:v 1 front.jpg || fail "fixture front.jpg"
printf 'notes beside the clip\n' > notes.txt
make_clip plain.mkv
make_clip plain.mp4
# Matroska with a picture and a text file attached (FFmpeg reads the
# picture as a cover); the same under an MP4's name, whose output is an MP4.
for clip in attached.mkv attached-matroska.mp4; do
  ff -i plain.mkv -map 0 -c copy -attach cover.png -metadata:s:t:0 mimetype=image/png \
     -attach notes.txt -metadata:s:t:1 mimetype=text/plain -f matroska "$clip" || fail "fixture $clip"
done
# An MP4 with a JPEG cover; the same under the names of a QuickTime file and
# of an AVI (whose output is Matroska).
ff -i plain.mp4 -i front.jpg -map 0 -map 1 -c copy -disposition:v:1 attached_pic covered.mp4 || fail "fixture covered.mp4"
cp covered.mp4 covered-mp4.mov
cp covered.mp4 covered-mp4.avi
[ "$(probe covered.mp4 stream_disposition=attached_pic v | grep -c 1)" -eq 1 ] || fail "fixture covered.mp4 has no cover"
[ "$(probe attached.mkv stream_disposition=attached_pic v | grep -c 1)" -eq 1 ] || fail "fixture attached.mkv has no cover"

# covers FILE: each cover picture's codec and bytes' checksum.
covers() {
  local index
  for index in $(ffprobe -v error -select_streams v -show_entries stream=index:stream_disposition=attached_pic \
                   -of csv=p=0 "$1" | awk -F, '$2 == 1 { print $1 }'); do
    echo "$(first_value "$1" stream=codec_name "$index") $(payloads "$1" "$index")"
  done
}
# attachments FILE: each attachment's file name, kind and bytes' checksum.
attachments() {
  local n i
  n=$(probe "$1" stream=index t | wc -l)
  for ((i = 0; i < n; i++)); do
    rm -f attachment.bin
    ffmpeg -nostdin -v error -y -dump_attachment:t:$i attachment.bin -i "$1" -f null - 2>/dev/null
    echo "$(first_value "$1" stream_tags=filename "t:$i") $(first_value "$1" stream_tags=mimetype "t:$i") $(md5sum < attachment.bin)"
  done
}
# names FILE: the cover pictures' file names as Matroska attachments.
names() { probe "$1" stream_tags=filename v | sed '/^$/d'; }

run --output-dir o attached.mkv covered.mp4 covered-mp4.avi attached-matroska.mp4 covered-mp4.mov
expect_status 0 "clips with covers and attachments"
[ "$(tail -n 1 err)" = "Converted 5 of 5 files" ] || fail "summary"
[ "$(lines_of err)" -eq 3 ] || fail "not one warning line for each clip whose cover or attachments are dropped"

# Kept: as they were, or the MP4's cover as a Matroska attachment.
[ -n "$(attachments attached.mkv)" ] && [ -n "$(covers attached.mkv)" ] || fail "fixture attached.mkv: nothing read back"
[ "$(attachments o/attached_mosaic.mkv)" = "$(attachments attached.mkv)" ] \
  || fail "attached.mkv: attachments $(attachments o/attached_mosaic.mkv | tr '\n' ' ')"
[ "$(covers o/attached_mosaic.mkv)" = "$(covers attached.mkv)" ] || fail "attached.mkv: its picture attachment"
[ "$(names o/attached_mosaic.mkv)" = cover.png ] || fail "attached.mkv: the picture's name $(names o/attached_mosaic.mkv)"
[ "$(covers o/covered_mosaic.mp4)" = "$(covers covered.mp4)" ] \
  || fail "covered.mp4: cover $(covers o/covered_mosaic.mp4) for $(covers covered.mp4)"
[ "$(covers o/covered-mp4_mosaic.mkv)" = "$(covers covered.mp4)" ] || fail "covered-mp4.avi: its cover in Matroska"
[ "$(names o/covered-mp4_mosaic.mkv)" = cover.jpg ] || fail "covered-mp4.avi: the cover's name $(names o/covered-mp4_mosaic.mkv)"
[ "$(probe o/covered-mp4_mosaic.mkv stream_tags=mimetype v | sed '/^$/d')" = image/jpeg ] || fail "covered-mp4.avi: the cover's kind"
for clip in attached.mkv covered.mp4 covered-mp4.avi; do
  grep -q "^vemora-convert: $clip: " err && fail "$clip: a line though everything was kept"
done
# The pictures are still converted as they were, the covers not among them.
for result in o/attached_mosaic.mkv o/covered_mosaic.mp4; do
  [ "$(frames_decoded "$result")" = "$(frames_decoded plain.mkv)" ] || fail "$result: $(frames_decoded "$result") frames"
done

# Dropped, with one line naming them.
line=$(grep '^vemora-convert: attached-matroska.mp4: converted with a warning: ' err) \
  || fail "attached-matroska.mp4: no warning"
grep -q 'cover picture stream 2 (cover.png)' <<<"$line" && grep -q 'attachment stream 3 (notes.txt)' <<<"$line" \
  || fail "attached-matroska.mp4: $line"
[ -z "$(covers o/attached-matroska_mosaic.mp4)" ] || fail "attached-matroska.mp4: a cover written"
line=$(grep '^vemora-convert: covered-mp4.mov: converted with a warning: ' err) || fail "covered-mp4.mov: no warning"
grep -q 'cover picture' <<<"$line" || fail "covered-mp4.mov: $line"
echo "all cases passed"
