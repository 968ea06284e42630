#!/usr/bin/env bash
# Window start-up and a table of 1000 rows, offscreen. Usage: bench/table.sh [rows, default 1000] [runs, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VANTARI_BUILD_DIR:-build}
for _ in $(seq "${2:-5}"); do
    QT_QPA_PLATFORM=offscreen "$build/bench/vantari-bench-table" "${1:-1000}"
done
