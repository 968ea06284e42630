#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for a bounded time from seeds made of the simulator's own answers.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${VANTARI_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DWITH_FUZZERS=ON -DWITH_ASAN=ON >/dev/null
targets="fuzz_zeta_answer fuzz_onvif_answer fuzz_control_answer fuzz_backup_answer fuzz_device_blocks fuzz_parameter_file
    fuzz_search_window fuzz_control_session fuzz_backup_file fuzz_activation_answer fuzz_login_exchange
    fuzz_assign_answer fuzz_onvif_service"
# shellcheck disable=SC2086
cmake --build "$build" -j"$(nproc)" --target vantari-fuzz-seeds $targets >/dev/null
seeds="$build/fuzz-seeds"
rm -rf "$seeds"
QT_QPA_PLATFORM=offscreen "$build/tests/fuzz/vantari-fuzz-seeds" "$seeds"

corpus_of() {
    case $1 in
        fuzz_zeta_answer) echo zeta ;;
        fuzz_onvif_answer) echo onvif ;;
        fuzz_control_answer) echo control ;;
        fuzz_backup_answer) echo backup ;;
        fuzz_device_blocks) echo blocks ;;
        fuzz_parameter_file) echo params ;;
        fuzz_search_window) echo window ;;
        fuzz_control_session) echo session ;;
        fuzz_backup_file) echo backupfile ;;
        fuzz_activation_answer) echo activation ;;
        fuzz_login_exchange) echo login ;;
        fuzz_assign_answer) echo assign ;;
        fuzz_onvif_service) echo soap ;;
    esac
}

status=0
printf '%-22s %10s %8s %8s %s\n' target executions cov ft result
for target in $targets; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus" "$build/fuzz-crashes/$target"
    log="$build/fuzz-$target.log"
    if "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/fuzz-crashes/$target/" -print_final_stats=1 \
        "$corpus" "$seeds/$(corpus_of "$target")" >"$log" 2>&1; then
        result=ok
    else
        result="FAILED (see $log)"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    line=$(grep -E '^#[0-9]+.*cov:' "$log" | tail -n 1)
    cov=$(echo "$line" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    ft=$(echo "$line" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
    printf '%-22s %10s %8s %8s %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit $status
