#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite, the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short pass of every fuzz target. Lab tests need root (they create network
# namespaces). Extra arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

./scripts/build.sh
(cd "${VANTARI_BUILD_DIR:-build}" && ctest -j2 --output-on-failure "$@")

echo "== sanitizer suite =="
VANTARI_BUILD_DIR=build-asan ./scripts/build.sh -DWITH_ASAN=ON
(
    cd build-asan
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
    export LSAN_OPTIONS=suppressions=$PWD/../tests/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    ctest -j2 --output-on-failure "$@"
)

echo "== fuzz pass =="
./scripts/fuzz.sh "${VANTARI_FUZZ_SECONDS:-10}"
