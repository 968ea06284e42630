#!/usr/bin/env bash
# Ports held by the reboot watch: COUNT devices that keep answering while they write their flash for FLASH_S
# seconds, then reboot (8 s), upgraded at once; prints the wall time and the most sockets the pc held in
# TIME_WAIT at one moment (each holds an ephemeral port: 60 s on Linux, 120 to 240 s on Windows).
# Usage: bench/port-budget.sh [counts, default "100 256"] [flash seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
counts=${1:-100 256}
flash_s=${2:-60}
build=$(realpath "${VANTARI_BUILD_DIR:-build}")
bench="$build/bench/vantari-bench-firmware"
devsim="$build/devsim/vantari-devsim"
work=$(mktemp -d)
lab=
trap 'rm -rf "$work"; [ -n "$lab" ] && scripts/netlab down "$lab"' EXIT

printf 'FWVER=V9.0.0\n' > "$work/image.bin"
head -c $((1024 * 1024)) /dev/urandom >> "$work/image.bin"
for count in $counts; do
    lab=$(scripts/netlab up)
    scripts/netlab addrs "$lab" a 198.18.1.1 "$count"
    echo "{\"defaults\":{\"rebootMs\":8000,\"discovery\":[],\"faults\":{\"flashMs\":$((flash_s * 1000))}},\"generate\":[{\"first\":\"198.18.1.1\",\"count\":$count}]}" > "$work/fleet.json"
    rm -f "$work/devsim.out"
    (scripts/netlab exec "$lab" a "$devsim" --fleet "$work/fleet.json" --state-dir "$work/state" > "$work/devsim.out" &)
    for _ in $(seq 200); do grep -q ready "$work/devsim.out" 2>/dev/null && break; sleep 0.1; done
    # Sampled twice a second in the pc's namespace while the batch runs.
    (scripts/netlab exec "$lab" pc sh -c 'while :; do ss -Htan state time-wait | wc -l; sleep 0.5; done' \
        > "$work/timewait.txt" &)
    scripts/netlab exec "$lab" pc "$bench" upgrade 198.18.1.1 "$count" "$work/image.bin" 2>/dev/null || true
    echo "peak TIME_WAIT sockets on the pc: $(sort -n "$work/timewait.txt" | tail -1)"
    scripts/netlab down "$lab"
    lab=
done
