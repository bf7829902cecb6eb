#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A clip's run stopped by SIGINT, SIGTERM or SIGKILL at each step of writing
# STEM_mosaic.mp4, with and without an earlier one: the commit stop shim
# holds the clip's process at the step until the signal has come, so each
# outcome is reached on every machine. Stopped before its journal (the
# mosaic being encoded, named in the run folder, the earlier one kept), an
# earlier STEM_mosaic.mp4 stays byte for byte, without one none appears, and
# nothing else visible does; after it, the hidden run folder stays with its
# journal, and the next output written into the folder, here another clip's,
# first puts the whole new mosaic in place, byte for byte. Not stopped, the
# run leaves the whole new mosaic.
# usage: video_killed_run.sh CONVERT STOP_SHIM WORK_DIR
set -u
convert=$1 shim=$2 work=$3
. "$(dirname "$0")/video_lib.sh"
. "$here/../commit_stops_lib.sh" || exit 1

make_clip clip.mp4 96x64 1 10
make_clip other.mp4 32x32 0.3 10
# x264's output repeats exactly, so a settled mosaic can be told from a whole run's by its bytes.
options=(--quiet --preset ultrafast)
"$convert" "${options[@]}" --output-dir newer clip.mp4 || fail "reference run"
[ "$(frames_decoded newer/clip_mosaic.mp4)" = "$(frames_decoded clip.mp4)" ] || fail "the reference mosaic is not whole"
mkdir earlier none
echo "an earlier mosaic, kept as it is" > earlier/clip_mosaic.mp4

held_args=("${options[@]}" --output-dir dest clip.mp4)
next_args=("${options[@]}" --output-dir dest other.mp4)
next_stem=other_ outputs=1
backups=1 kill_at_every_step earlier newer all
backups=0 kill_at_every_step none newer turns
echo "all cases passed"
