#!/usr/bin/env bash
# Builds the suite with ThreadSanitizer and runs it. Qt itself is not instrumented; tests/tsan.supp keeps out
# the reports that come from Qt's own synchronisation, naming only Qt's frames. Any report left names our code.
# Usage: scripts/tsan.sh [ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
VANTARI_BUILD_DIR=build-tsan ./scripts/build.sh -DWITH_TSAN=ON
reports=$(mktemp -d)
(
    cd build-tsan
    export TSAN_OPTIONS="log_path=$reports/report halt_on_error=0 ignore_noninstrumented_modules=1 suppressions=$PWD/../tests/tsan.supp"
    ctest -j2 --output-on-failure "$@"
)
if compgen -G "$reports/report*" >/dev/null; then
    grep -h SUMMARY "$reports"/report* | sort | uniq -c
    echo "ThreadSanitizer reports in $reports"
    exit 1
fi
echo "ThreadSanitizer: no reports"
