#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Lab tests need root (they create network namespaces).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
cd "${VANTARI_BUILD_DIR:-build}"
ctest -j2 --output-on-failure "$@"
