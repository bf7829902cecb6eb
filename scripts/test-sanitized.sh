#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test there. Expects the dependencies installed.
# Built with clang, so that CI builds every target with both compilers and
# their warnings as errors (scripts/test.sh builds with g++).
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEMORA_SANITIZE=ON -DVEMORA_WERROR=ON
cmake --build build-asan --parallel "$(nproc)"
# Full stacks on every allocation, so that suppressions can name the library
# that made it rather than the last frame-pointer frame.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --label-exclude fuzz
