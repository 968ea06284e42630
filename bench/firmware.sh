#!/usr/bin/env bash
# Upgrade of COUNT devices at once against one device alone (32 MiB image by default), and a backup of a
# 256 MiB image against a plain TCP copy of the same size over the same lab link.
# Usage: bench/firmware.sh [upgrade counts, default "1 20"] [image MiB, default 32] [backup MiB, default 256]
set -euo pipefail
cd "$(dirname "$0")/.."
counts=${1:-1 20}
image_mib=${2:-32}
backup_mib=${3:-256}
build=${VANTARI_BUILD_DIR:-build}
bench="$PWD/$build/bench/vantari-bench-firmware"
transfer="$PWD/$build/bench/vantari-bench-transfer"
devsim="$PWD/$build/devsim/vantari-devsim"
work=$(mktemp -d)
lab=
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"; [ -n "$lab" ] && scripts/netlab down "$lab"' EXIT

start_fleet() {
    echo "$1" > "$work/fleet.json"
    rm -f "$work/devsim.out"
    (scripts/netlab exec "$lab" a "$devsim" --fleet "$work/fleet.json" --state-dir "$work/state" > "$work/devsim.out" &)
    for _ in $(seq 200); do grep -q ready "$work/devsim.out" 2>/dev/null && break; sleep 0.1; done
}

head -c $((image_mib * 1024 * 1024)) /dev/urandom > "$work/image.bin"
for count in $counts; do
    lab=$(scripts/netlab up)
    scripts/netlab addrs "$lab" a 198.18.1.1 "$count"
    start_fleet "{\"defaults\":{\"rebootMs\":1000,\"discovery\":[]},\"generate\":[{\"first\":\"198.18.1.1\",\"count\":$count}]}"
    scripts/netlab exec "$lab" pc "$bench" upgrade 198.18.1.1 "$count" "$work/image.bin" || true
    scripts/netlab down "$lab"
    lab=
done

[ "$backup_mib" -gt 0 ] || exit 0
lab=$(scripts/netlab up)
scripts/netlab addrs "$lab" a 198.18.1.1 1
start_fleet "{\"devices\":[{\"address\":\"198.18.1.1\",\"imageSize\":$((backup_mib * 1024 * 1024)),\"backupBlockSize\":32767,\"discovery\":[]}]}"
scripts/netlab exec "$lab" pc "$bench" backup 198.18.1.1 "$work/backup.bin"
head -c $((backup_mib * 1024 * 1024)) /dev/zero > "$work/plain.bin"
(scripts/netlab exec "$lab" pc "$transfer" sink 198.18.0.1 7001 > "$work/sink.out" &)
for _ in $(seq 100); do grep -q ready "$work/sink.out" 2>/dev/null && break; sleep 0.05; done
scripts/netlab exec "$lab" a "$transfer" copy 198.18.0.1 7001 "$work/plain.bin"
