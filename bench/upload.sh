#!/usr/bin/env bash
# Upload of an image through the control library against a plain TCP copy of the same bytes on the same lab link.
# Usage: bench/upload.sh [size in MiB, default 64] [runs, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib=${1:-64}
runs=${2:-5}
build=${VANTARI_BUILD_DIR:-build}
bench="$PWD/$build/bench/vantari-bench-transfer"
devsim="$PWD/$build/devsim/vantari-devsim"
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${lab:-}" ] && scripts/netlab down "$lab"' EXIT

lab=$(scripts/netlab up)
scripts/netlab addrs "$lab" a 198.18.1.1 1
head -c $((size_mib * 1024 * 1024)) /dev/urandom > "$work/image.bin"
echo '{"devices":[{"address":"198.18.1.1","rebootMs":0}]}' > "$work/fleet.json"
(scripts/netlab exec "$lab" a "$devsim" --fleet "$work/fleet.json" --state-dir "$work/state" > "$work/devsim.out" &)
for _ in $(seq 100); do grep -q ready "$work/devsim.out" 2>/dev/null && break; sleep 0.1; done

(scripts/netlab exec "$lab" a "$bench" sink 198.18.1.1 7000 > "$work/sink.out" &)
for _ in $(seq 100); do grep -q ready "$work/sink.out" 2>/dev/null && break; sleep 0.05; done
for run in $(seq "$runs"); do
    # Wait for the device to be back from the previous upload's reboot.
    for _ in $(seq 100); do grep -q '"up": true' "$work/state/198.18.1.1.state.json" && break; sleep 0.1; done
    scripts/netlab exec "$lab" pc "$bench" upload 198.18.1.1 "$work/image.bin" | tee -a "$work/results"
    sleep 0.3 # the device goes down 100 ms after its verdict
    scripts/netlab exec "$lab" pc "$bench" copy 198.18.1.1 7000 "$work/image.bin" | tee -a "$work/results"
done
median() { grep "^$1 " "$work/results" | sed 's/.*seconds=\([0-9.]*\).*/\1/' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
up=$(median upload)
cp=$(median copy)
echo "median over $runs runs of ${size_mib} MiB: upload ${up} s, plain copy ${cp} s, ratio $(awk -v a="$up" -v b="$cp" 'BEGIN {printf "%.2f", a / b}')"
