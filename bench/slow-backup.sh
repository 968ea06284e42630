#!/usr/bin/env bash
# Backup of one device's image over the plain lab link, then over a link that delays every packet by DELAY_MS each
# way (two TUN devices joined by the lab's delay program), RUNS times each.
# Usage: bench/slow-backup.sh [image MiB, default 4] [delay ms, default 80] [runs, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
image_mib=${1:-4}
delay_ms=${2:-80}
runs=${3:-3}
build=$(realpath "${VANTARI_BUILD_DIR:-build}")
bench="$build/bench/vantari-bench-firmware"
devsim="$build/devsim/vantari-devsim"
delaylink=${VANTARI_DELAYLINK:-$build/tests/lab/vantari-delaylink}
work=$(mktemp -d)
lab=
trap 'rm -rf "$work"; [ -n "$lab" ] && scripts/netlab down "$lab"' EXIT

lab=$(scripts/netlab up)
pc="$lab-pc"
far="$lab-c"
# The delayed link: its far end moved into a namespace of the lab (removed with it).
(ip netns exec "$pc" "$delaylink" dl0 dl1 "$delay_ms" > "$work/delaylink.out" 2>&1 &)
for _ in $(seq 100); do grep -q ready "$work/delaylink.out" 2>/dev/null && break; sleep 0.05; done
ip netns add "$far"
ip -n "$pc" link set dl1 netns "$far"
ip -n "$far" link set dl1 name eth0
ip -n "$far" link set lo up
ip -n "$far" link set eth0 up
ip -n "$far" route add default dev eth0
ip -n "$pc" addr add 198.18.59.1/32 dev dl0
ip -n "$pc" link set dl0 up
ip -n "$pc" route add 198.18.60.0/24 dev dl0 src 198.18.59.1
scripts/netlab addrs "$lab" a 198.18.1.1 1
scripts/netlab addrs "$lab" c 198.18.60.2 1
size=$((image_mib * 1024 * 1024))
for side in a c; do
    address=198.18.1.1
    [ $side = c ] && address=198.18.60.2
    echo "{\"devices\":[{\"address\":\"$address\",\"imageSize\":$size,\"discovery\":[]}]}" > "$work/fleet-$side.json"
    (scripts/netlab exec "$lab" $side "$devsim" --fleet "$work/fleet-$side.json" --state-dir "$work/state-$side" \
        > "$work/devsim-$side.out" 2>&1 &)
    for _ in $(seq 100); do grep -q ready "$work/devsim-$side.out" 2>/dev/null && break; sleep 0.1; done
done
for run in $(seq "$runs"); do
    printf 'plain link:   '
    scripts/netlab exec "$lab" pc "$bench" backup 198.18.1.1 "$work/plain.bin" 2>/dev/null
    printf 'delayed link: '
    scripts/netlab exec "$lab" pc "$bench" backup 198.18.60.2 "$work/slow.bin" 2>/dev/null
done
