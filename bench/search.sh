#!/usr/bin/env bash
# Wall time of a whole search with 0, 10, 50 and 250 simulated devices (each answering both searches), against the
# 4 s floor of the two listening windows. Usage: bench/search.sh [runs per size, default 3] [sizes...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift || true
sizes=${*:-0 10 50 250}
build=${VANTARI_BUILD_DIR:-build}
bench="$PWD/$build/bench/vantari-bench-search"
devsim="$PWD/$build/devsim/vantari-devsim"
work=$(mktemp -d)
lab=
trap 'rm -rf "$work"; [ -n "$lab" ] && scripts/netlab down "$lab"' EXIT

for size in $sizes; do
    lab=$(scripts/netlab up)
    if [ "$size" -gt 0 ]; then
        scripts/netlab addrs "$lab" a 198.18.1.1 "$size"
        echo "{\"generate\":[{\"first\":\"198.18.1.1\",\"count\":$size}]}" > "$work/fleet.json"
        (scripts/netlab exec "$lab" a "$devsim" --fleet "$work/fleet.json" --state-dir "$work/state" > "$work/devsim.out" &)
        for _ in $(seq 100); do grep -q ready "$work/devsim.out" 2>/dev/null && break; sleep 0.1; done
    fi
    echo "devices=$size"
    scripts/netlab exec "$lab" pc "$bench" 198.18.0.1 "$runs"
    scripts/netlab down "$lab"
    lab=
    rm -f "$work/devsim.out"
done
