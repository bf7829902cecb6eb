#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program on a virtual X display of a given size, under the
# openbox window manager, so that window frames and screen sizes are real.
# Usage: on_screen.sh WIDTHxHEIGHT PROGRAM [ARGUMENTS...]
set -eu
if [ "${1:-}" != --inside ]; then
  screen=$1
  shift
  exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --inside "$@"
fi
shift

# openbox runs the startup command once it manages the screen.
ready=$(mktemp -u)
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
tries=0
while [ ! -e "$ready" ] && [ $tries -lt 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
rm -f "$ready"

# libxkbcommon-x11 hands strndup a length-bounded buffer without a closing
# NUL, which AddressSanitizer's strict string checks take for an overflow;
# the check stays on for every test that does not talk to an X server.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
  export ASAN_OPTIONS
fi

status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
kill $wm 2>/dev/null || true
exit $status
