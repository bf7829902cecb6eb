#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program as a user whom file permissions bind: as the caller
# when that is not root; as root (as CI runs), as the user vemora-test, made
# when missing, from a copy of the program in a folder that user can read.
# Skipped (77) where root cannot make or become that user.
# usage: as_other_user.sh PROGRAM [ARGUMENTS...]
set -u
program=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$program" "$@"
fi
user=vemora-test
for tool in useradd runuser; do
  command -v "$tool" >/dev/null 2>&1 || { echo "no $tool here: cannot run as a user other than root: skipped"; exit 77; }
done
if ! id -u "$user" >/dev/null 2>&1; then
  useradd --system -M -s /usr/sbin/nologin "$user" 2>/dev/null || id -u "$user" >/dev/null 2>&1 \
    || { echo "cannot make the user $user: skipped"; exit 77; }
fi
# In /tmp, which every user may reach, whatever root's TMPDIR is.
place=$(mktemp -d /tmp/vemora-test.XXXXXX) || exit 1
trap 'rm -rf "$place"' EXIT
chmod 755 "$place"
cp "$program" "$place/" || exit 1
copy="$place/$(basename "$program")"
chmod 755 "$copy"
mkdir -m 700 "$place/home" "$place/runtime" && chown "$user" "$place/home" "$place/runtime" || exit 1
# A sanitizer's suppressions file may lie where that user cannot read it.
options=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  value=${!name-}
  if [[ $value =~ suppressions=([^:]+) ]]; then
    cp "${BASH_REMATCH[1]}" "$place/$name.supp" && chmod 644 "$place/$name.supp"
    value=${value/suppressions=${BASH_REMATCH[1]}/suppressions=$place/$name.supp}
  fi
  [ -n "$value" ] && options+=("$name=$value")
done
cd "$place" || exit 1
runuser -u "$user" -- test -x "$copy" 2>/dev/null || { echo "cannot run $copy as $user: skipped"; exit 77; }
runuser -u "$user" -- env HOME="$place/home" TMPDIR="$place/home" XDG_RUNTIME_DIR="$place/runtime" \
  "${options[@]}" "$copy" "$@"
