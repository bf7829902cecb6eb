#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: a Release build without tests in build-package/,
# then `cpack -G DEB`. Prints the path of the .deb it made.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEMORA_BUILD_TESTS=OFF >&2
cmake --build "$build" --parallel "$(nproc)" >&2
rm -f "$build"/vemora_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$PWD/$build"/vemora_*.deb
