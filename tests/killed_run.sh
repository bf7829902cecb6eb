#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A batch run stopped by SIGINT, SIGTERM or SIGKILL at each step of writing
# a picture's outputs, with and without an earlier set in the folder: the
# commit stop shim holds the picture's process at the step until the signal
# has come, so each outcome is reached on every machine. Stopped before its
# journal (the outputs being written, named in the run folder, the earlier
# files kept), the earlier set stays byte for byte and nothing visible
# appears; after it (the outputs moving into place), the hidden run folder
# stays with its journal, and the next set written into the folder, here
# another picture's, first makes the new set whole, byte for byte. Not
# stopped, the run leaves the new set. The run folder never outlives the
# next set. The same holds where the temporaries have names from the start.
# usage: killed_run.sh CONVERT MAKE_PICTURE STOP_SHIM WORK_DIR
set -u
convert=$1 make_picture=$2 shim=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/batch_script_lib.sh" || exit 1
. "$here/commit_stops_lib.sh" || exit 1

"$make_picture" p.png 120 80 || fail "test picture"
cp p.png q.png
# Another detail area changes every output of the set.
"$convert" --quiet --detail 16 --mode Average --output-dir earlier p.png || fail "earlier run"
"$convert" --quiet --output-dir newer p.png || fail "reference run"
mkdir none
for file in p_net.png p_color_output.png p_output.svg; do
  cmp -s "earlier/$file" "newer/$file" && fail "the earlier and the new $file are the same"
done

held_args=(--quiet --output-dir dest p.png)
next_args=(--quiet --output-dir dest q.png)
next_stem=q_ outputs=3
backups=3 kill_at_every_step earlier newer all
backups=0 kill_at_every_step none newer turns
# Where the file system has no unnamed files, the temporaries are named in
# the run folder from the start.
COMMIT_NO_UNNAMED_FILES=1 backups=3 kill_at_every_step earlier newer turns
echo "all cases passed"
