#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# a bounded time (default 60 s; FUZZ_SECONDS overrides). Expects the
# dependencies installed.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMORA_FUZZ=ON \
  -DVEMORA_BUILD_GUI=OFF -DVEMORA_BUILD_TESTS=OFF -DVEMORA_WERROR=ON -DVEMORA_FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
cmake --build build-fuzz --parallel "$(nproc)"
ctest --test-dir build-fuzz --output-on-failure --label-regex fuzz
