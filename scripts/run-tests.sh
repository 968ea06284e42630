#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite, the Debian package installed and purged, the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer, a short pass of every fuzz target, and the
# Windows build's tests under Wine. Lab tests need root (they create network namespaces). Extra arguments go to the
# Linux ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

# The Windows build comes first: the Linux suite's tst_windowsbuild drives it in the lab. It needs Qt for MinGW
# (see scripts/build-windows.sh for where it is looked for).
windows=0
if ./scripts/build-windows.sh --qt-ready; then
    echo "== Windows build =="
    ./scripts/build-windows.sh
    windows=1
else
    echo "== WINDOWS BUILD NOT AVAILABLE: no Qt for MinGW (shared toolchains folder, cache or \$VANTARI_QT_MINGW)."
    echo "== The Windows build and its tests are NOT run. scripts/build-windows.sh builds that Qt from Debian's"
    echo "== source once (about 35 minutes) and the Windows build with it."
fi

./scripts/build.sh
(cd "${VANTARI_BUILD_DIR:-build}" && ctest -j2 --output-on-failure "$@")

echo "== README's first command, without a display =="
./scripts/first-command-check.sh

echo "== Debian package: install, run, purge =="
./scripts/package-check.sh

echo "== sanitizer suite =="
VANTARI_BUILD_DIR=build-asan ./scripts/build.sh -DWITH_ASAN=ON
(
    cd build-asan
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
    export LSAN_OPTIONS=suppressions=$PWD/../tests/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    # The Windows build's run in the lab is the same with or without sanitizers on this side.
    ctest -j2 --output-on-failure -LE windows "$@"
)

echo "== fuzz pass =="
./scripts/fuzz.sh "${VANTARI_FUZZ_SECONDS:-10}"

if [ $windows -eq 1 ]; then
    echo "== Windows build's tests under Wine =="
    VANTARI_SKIP_BUILD=1 ./scripts/windows-tests.sh
else
    echo "== WINDOWS TESTS NOT RUN (no Qt for MinGW; see above) =="
fi
