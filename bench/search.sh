#!/usr/bin/env bash
# Wall time of a whole search with 0, 10, 50 and 250 simulated devices (each answering both searches), against the
# 4 s floor of the two listening windows. Usage: bench/search.sh [runs per size, default 3] [sizes...]
# SILENT=N adds N probe matches naming hosts on the link that answer nothing; TRICKLING=N adds N devices that
# send their answers one byte every 200 ms; ONVIF=N adds N ONVIF devices of another maker (WS-Discovery only, no
# control port), beside the devices of ours.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift || true
sizes=${*:-0 10 50 250}
build=${VANTARI_BUILD_DIR:-build}
bench=${SEARCH_BENCH:-$PWD/$build/bench/vantari-bench-search}
devsim="$PWD/$build/devsim/vantari-devsim"
work=$(mktemp -d)
lab=
trap 'rm -rf "$work"; [ -n "$lab" ] && scripts/netlab down "$lab"' EXIT
# The simulator holds two listening sockets per device.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
# The kernel's neighbour table (one global limit, 1024 entries by default) must hold an entry per device the pc
# talks to; beyond it connections fail with "neighbor table overflow". Raised for the run, restored after.
thresh=$(sysctl -n net.ipv4.neigh.default.gc_thresh3)
sysctl -qw net.ipv4.neigh.default.gc_thresh3=16384 net.ipv4.neigh.default.gc_thresh2=8192
trap 'rm -rf "$work"; [ -n "$lab" ] && scripts/netlab down "$lab"; sysctl -qw net.ipv4.neigh.default.gc_thresh3="$thresh" net.ipv4.neigh.default.gc_thresh2=$((thresh / 2))' EXIT

for size in $sizes; do
    lab=$(scripts/netlab up)
    silent=${SILENT:-0}
    trickling=${TRICKLING:-0}
    onvif=${ONVIF:-0}
    if [ "$size" -gt 0 ] || [ "$silent" -gt 0 ] || [ "$trickling" -gt 0 ] || [ "$onvif" -gt 0 ]; then
        generate="{\"first\":\"198.18.1.1\",\"count\":$size}"
        [ "$size" -gt 0 ] && scripts/netlab addrs "$lab" a 198.18.1.1 "$size"
        if [ "$trickling" -gt 0 ]; then
            scripts/netlab addrs "$lab" a 198.18.150.1 "$trickling"
            generate="$generate,{\"first\":\"198.18.150.1\",\"count\":$trickling,\"discovery\":[\"wsd\"],\"faults\":{\"splitBytes\":1,\"splitDelayMs\":200}}"
        fi
        if [ "$onvif" -gt 0 ]; then
            scripts/netlab addrs "$lab" a 198.18.50.1 "$onvif"
            generate="$generate,{\"first\":\"198.18.50.1\",\"count\":$onvif,\"maker\":\"Acme Vision\",\"platform\":\"AV-200\"}"
        fi
        devices="[]"
        if [ "$silent" -gt 0 ]; then
            scripts/netlab addrs "$lab" a 198.18.100.1 1
            devices="[{\"address\":\"198.18.100.1\",\"discovery\":[\"wsd\"],\"faults\":{\"ghostHosts\":$silent,\"ghostFirst\":\"198.18.200.1\"}}]"
        fi
        echo "{\"generate\":[$generate],\"devices\":$devices}" > "$work/fleet.json"
        (scripts/netlab exec "$lab" a "$devsim" --fleet "$work/fleet.json" --state-dir "$work/state" > "$work/devsim.out" &)
        for _ in $(seq 100); do grep -q ready "$work/devsim.out" 2>/dev/null && break; sleep 0.1; done
    fi
    echo "devices=$size silent=$silent trickling=$trickling onvif=$onvif"
    scripts/netlab exec "$lab" pc "$bench" 198.18.0.1 "$runs"
    scripts/netlab down "$lab"
    lab=
    rm -f "$work/devsim.out"
done
