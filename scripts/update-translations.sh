#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Refreshes the translations (translations/*.ts) from the window's sources and
# its form: new texts marked with tr(), QCoreApplication::translate or
# QT_TRANSLATE_NOOP come in unfinished, texts no longer used go. Then fill
# in the new translations (with Qt Linguist, `linguist translations/vemora_de.ts`,
# or in the file itself) and build: the build compiles them with lrelease.
#
#   scripts/update-translations.sh          refresh every .ts
#   scripts/update-translations.sh xx       also start translations/vemora_xx.ts
#                                           (then give the form a language label
#                                           whose "translation" is vemora_xx)
#   scripts/update-translations.sh --check  change nothing; fail when a .ts is
#                                           not up to date or not fully translated
# Needs lupdate from qttools5-dev-tools. The batch program (cli/) stays English.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-lupdate}
SOURCES=(app picker subject util colour input resources/dashboard.ui)

refresh() {
  local ts only
  for ts in "$@"; do
    # English is the sources' own language: its file holds the plural forms alone.
    only=()
    [ "$(basename "$ts")" = vemora_en.ts ] && only=(-pluralonly)
    "$LUPDATE" -locations none -no-obsolete "${only[@]}" -extensions cpp,h,ui "${SOURCES[@]}" -ts "$ts"
  done
}

if [ "${1:-}" = "--check" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cp translations/*.ts "$scratch/"
  refresh "$scratch"/*.ts > "$scratch/lupdate.log" 2>&1 || { cat "$scratch/lupdate.log"; exit 1; }
  status=0
  for ts in translations/*.ts; do
    if ! cmp -s "$ts" "$scratch/$(basename "$ts")"; then
      echo "$ts is out of date: run scripts/update-translations.sh and translate what is new" >&2
      diff -u "$ts" "$scratch/$(basename "$ts")" >&2 || true
      status=1
    elif grep -q 'type="unfinished"' "$ts"; then
      echo "$ts has unfinished translations:" >&2
      grep -B2 'type="unfinished"' "$ts" >&2
      status=1
    fi
  done
  exit $status
fi

if [ $# -gt 0 ]; then
  [ -e "translations/vemora_$1.ts" ] ||
    printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="%s"></TS>\n' "$1" \
      > "translations/vemora_$1.ts"
fi
refresh translations/*.ts
