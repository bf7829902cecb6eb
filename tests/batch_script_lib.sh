# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the batch program's script tests: a fresh work folder, a way to
# fail with the run's output, and runs that keep status, stdout and stderr.
# The sourcing script sets work (its folder) before sourcing.
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

fail() {
  echo "FAIL: $*"
  for f in out err; do [ -f "$f" ] && { echo "--- $f:"; cat "$f"; }; done
  exit 1
}

# run ARGS...: runs the program with stdout in ./out, stderr in ./err, the status in $status.
run() {
  "$convert" "$@" >out 2>err
  status=$?
}

expect_status() { [ "$status" -eq "$1" ] || fail "$2: exit status $status, not $1"; }
lines_of() { grep -c '' "$1"; }
