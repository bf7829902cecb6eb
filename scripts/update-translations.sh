#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Refreshes the translations (translations/*.ts) from the window's sources and
# its form: new texts marked with tr(), QCoreApplication::translate or
# QT_TRANSLATE_NOOP come in unfinished, texts no longer used go. Then fill
# in the new translations (with Qt Linguist, `linguist translations/vemora_de.ts`,
# or in the file itself) and build: the build compiles them with lrelease.
#
#   scripts/update-translations.sh            refresh every .ts
#   scripts/update-translations.sh xx         also start translations/vemora_xx.ts
#                                             (then give the form a language label
#                                             whose "translation" is vemora_xx)
# Needs lupdate from qttools5-dev-tools. The batch program (cli/) stays English.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-lupdate}
if [ $# -gt 0 ]; then
  [ -e "translations/vemora_$1.ts" ] || printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="%s"></TS>\n' "$1" > "translations/vemora_$1.ts"
fi
"$LUPDATE" -locations none -no-obsolete -extensions cpp,h,ui \
  app picker subject util resources/dashboard.ui \
  -ts translations/*.ts
