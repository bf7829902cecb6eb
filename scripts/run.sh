#!/usr/bin/env bash
# Installs the dependencies, builds, and starts Vemora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/cli/vemora-convert --help
