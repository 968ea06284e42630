#!/usr/bin/env bash
# A batch upgrade of COUNT devices through the window, offscreen, watching the GUI thread's longest stall.
# Usage: bench/upgrade-window.sh [count, default 20] [image MiB, default 32] [runs, default 3] [screenshot dir]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-20}
image_mib=${2:-32}
runs=${3:-3}
shots=${4:-}
build=${VANTARI_BUILD_DIR:-build}
bench="$PWD/$build/bench/vantari-bench-upgrade-window"
devsim="$PWD/$build/devsim/vantari-devsim"
work=$(mktemp -d)
lab=
trap 'rm -rf "$work"; [ -n "$lab" ] && scripts/netlab down "$lab"' EXIT

head -c $((image_mib * 1024 * 1024)) /dev/urandom > "$work/image.bin"
for _ in $(seq "$runs"); do
    lab=$(scripts/netlab up)
    scripts/netlab addrs "$lab" a 198.18.1.1 "$count"
    echo "{\"defaults\":{\"rebootMs\":8000},\"generate\":[{\"first\":\"198.18.1.1\",\"count\":$count}]}" > "$work/fleet.json"
    rm -f "$work/devsim.out"
    (scripts/netlab exec "$lab" a "$devsim" --fleet "$work/fleet.json" --state-dir "$work/state" > "$work/devsim.out" &)
    for _ in $(seq 200); do grep -q ready "$work/devsim.out" 2>/dev/null && break; sleep 0.1; done
    QT_QPA_PLATFORM=offscreen scripts/netlab exec "$lab" pc "$bench" 198.18.0.1 "$work/image.bin" $shots || true
    scripts/netlab down "$lab"
    lab=
done
