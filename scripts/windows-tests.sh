#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and runs the Windows build's unit and GUI tests under Wine
# (Qt's minimal platform), inside a lab of their own with a Wine prefix of their own. VANTARI_SKIP_BUILD=1: use
# the build already there.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${VANTARI_SKIP_BUILD:-}" ] || ./scripts/build-windows.sh
./scripts/netlab run -- bash -c '
    export VANTARI_WINEPREFIX=$(mktemp -d /tmp/vantari-wine.XXXXXX)/prefix
    # The Credential Manager of Wine is the store there: the store tests must find it working, not skip.
    export VANTARI_SECRET_SERVICE=started
    scripts/wine-run --init
    status=0
    ctest --test-dir build-win -j2 --output-on-failure || status=$?
    scripts/wine-run --stop
    rmdir "$(dirname "$VANTARI_WINEPREFIX")"
    exit $status'
