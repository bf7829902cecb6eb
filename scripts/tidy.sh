#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy (the checks in .clang-tidy) over the product sources: every
# file of the programs and their libraries, not the tests, the benchmarks or
# the fuzz targets. Needs a build configured with
# -DCMAKE_EXPORT_COMPILE_COMMANDS=ON, best with clang (CC=clang CXX=clang++),
# whose flags clang-tidy reads as they are.
#
#   scripts/tidy.sh [BUILD_DIR] [PATH_REGEX]   default: build, every product file
#
# Prints each finding once and their count; fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
only=${2:-.}
TIDY=${CLANG_TIDY:-clang-tidy-14}
JOBS=${JOBS:-$(nproc)}

commands="$build/compile_commands.json"
if [ ! -f "$commands" ]; then
  echo "no $commands: configure $build with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
  exit 2
fi

products='(app|cli|colour|conversion|input|launch|net|output|picker|subject|util|video)'
sources=$(python3 - "$commands" "$root" "$products" "$only" <<'EOF'
import json, re, sys
commands, root, products, only = sys.argv[1:]
product = re.compile(re.escape(root) + '/' + products + r'/(?!(.*/)?tests/).*\.cpp$')
files = sorted({entry['file'] for entry in json.load(open(commands))})
print('\n'.join(f for f in files if product.match(f) and re.search(only, f)))
EOF
)
if [ -z "$sources" ]; then
  echo "no product source in $commands matches '$only'" >&2
  exit 2
fi

# The product's own headers, wherever they are included from; not the
# headers a build generates (the form's ui_*.h) nor the system's.
headers="^$root/$products/"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "$sources" |
  xargs -P "$JOBS" -n 1 "$TIDY" -p "$build" --quiet --header-filter="$headers" >"$log" 2>/dev/null || true

findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$log" | sort -u || true)
count=$(printf '%s' "$findings" | grep -c . || true)
if [ "$count" -gt 0 ]; then
  printf '%s\n' "$findings" | sed "s#^$root/##"
fi
echo "$count finding(s) in $(printf '%s\n' "$sources" | wc -l) source file(s)"
[ "$count" -eq 0 ]
