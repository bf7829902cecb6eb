#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a PNG that fails costs: its header claims 30000 x 30000 pixels, a
# 2.6 MB ancillary chunk pads the file, then come 100 bytes of pixel data.
# Prints the refusal, its wall seconds and its peak memory; the target is
# well under a second and about what a small picture costs.
# usage: bench/refused_png.sh [VEMORA_CONVERT]   (default: build/cli/vemora-convert)
set -euo pipefail
convert=${1:-build/cli/vemora-convert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/bloated.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
side = 30000
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
png += chunk(b"zzZz", b"z" * 2_600_000) + chunk(b"IDAT", b"\0" * 100) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
cp "$work/bloated.png" "$work/bloated2.png"
for jobs in 1 2; do
  /usr/bin/time -f "%e %M" -o "$work/time" "$convert" --jobs $jobs --output-dir "$work/out" \
    "$work/bloated.png" "$work/bloated2.png" 2>"$work/err" || true
  read -r seconds peak < <(tail -n 1 "$work/time")
  echo "--jobs $jobs: $seconds s, peak $((peak / 1024)) MiB: $(head -n 1 "$work/err")"
done
