#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the dependencies, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Warnings fail the build here, as in every build CI makes.
scripts/build.sh -DVEMORA_WERROR=ON
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
