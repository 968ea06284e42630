#!/usr/bin/env bash
# Wall time of a range search through a router: a /24 holding 10 devices and a /20 holding 50 (every other address
# of both holds nothing, so the router resolves it late or never), against a plain search of the same lab (the 4 s
# floor of the two listening windows). Also the most connections started in any second, as the program counts them
# and as a capture on the pc's adapter sees them. Usage: bench/range.sh [runs, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
build=${VANTARI_BUILD_DIR:-build}
cli="$PWD/$build/app/cli/vantari-cli"
devsim="$PWD/$build/devsim/vantari-devsim"
work=$(mktemp -d)
lab=
trap 'rm -rf "$work"; [ -n "$lab" ] && scripts/netlab down "$lab"' EXIT

lab=$(scripts/netlab up --links routed)
start_fleet() { # side first count
    scripts/netlab addrs "$lab" "$1" "$2" "$3"
    echo "{\"generate\":[{\"first\":\"$2\",\"count\":$3}]}" > "$work/$1.json"
    (scripts/netlab exec "$lab" "$1" "$devsim" --fleet "$work/$1.json" --state-dir "$work/state-$1" \
        > "$work/devsim-$1.out" &)
    for _ in $(seq 100); do grep -q ready "$work/devsim-$1.out" 2>/dev/null && break; sleep 0.1; done
}
start_fleet b 198.18.21.10 10
start_fleet c 198.18.40.1 50

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# One search: wall seconds, devices listed, the program's busiest second, the wire's busiest second.
search() {
    local out=$work/out err=$work/err t0 t1
    scripts/netlab exec "$lab" pc tcpdump -i eth0 -U -w "$work/syn.pcap" \
        'tcp dst port 6087 and tcp[tcpflags] & (tcp-syn|tcp-ack) == tcp-syn' 2>/dev/null &
    local dump=$!
    for _ in $(seq 100); do [ -s "$work/syn.pcap" ] && break; sleep 0.05; done
    t0=$(date +%s.%N)
    scripts/netlab exec "$lab" pc "$cli" search --adapter 198.18.0.1 --format csv -v "$@" > "$out" 2> "$err"
    t1=$(date +%s.%N)
    sleep 0.3
    kill "$dump"; wait "$dump" 2>/dev/null || true
    local wire
    wire=$(tcpdump -r "$work/syn.pcap" -nn -tt 2>/dev/null | awk '
        { split($3, a, "."); key = a[5] ">" $5; if (!(key in seen)) { seen[key] = 1; t[n++] = $1 } }
        END { best = 0; f = 0; for (i = 0; i < n; i++) { while (t[i] - t[f] >= 1.0) f++; if (i - f + 1 > best) best = i - f + 1 }
              print best }')
    local counted
    counted=$(sed -n 's/.*at most \([0-9]*\) connection(s) started in any second.*/\1/p' "$err" | tail -1)
    echo "$(awk "BEGIN { printf \"%.2f\", $t1 - $t0 }") $(($(wc -l < "$out") - 1)) ${counted:-0} $wire"
    rm -f "$work/syn.pcap"
}

report() { # label, then the search's arguments
    local label=$1
    shift
    : > "$work/runs"
    for _ in $(seq "$runs"); do search "$@" >> "$work/runs"; done
    echo "$label: wall $(cut -d' ' -f1 "$work/runs" | median) s (runs: $(cut -d' ' -f1 "$work/runs" | tr '\n' ' '))," \
        "listed $(cut -d' ' -f2 "$work/runs" | median), busiest second $(cut -d' ' -f3 "$work/runs" | sort -n | tail -1)" \
        "counted / $(cut -d' ' -f4 "$work/runs" | sort -n | tail -1) on the wire"
}

report "plain search (floor)"
report "/24, 10 devices" --range 198.18.21.0/24
report "/20, 50 devices" --range 198.18.32.0/20
