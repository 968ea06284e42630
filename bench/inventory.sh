#!/usr/bin/env bash
# Wall time of a site's inventory (vantari-cli inventory: the search, then every device read over a control
# connection of its own, 0x49 and 0x50 after the challenge login, 16 at a time) with N devices, against the floor of
# the search alone (vantari-cli search), and of an inventory with --compare against the one before.
# Usage: bench/inventory.sh [devices, default 100] [runs, default 3].
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100}
runs=${2:-3}
build=${VANTARI_BUILD_DIR:-build}
cli="$PWD/$build/app/cli/vantari-cli"
devsim="$PWD/$build/devsim/vantari-devsim"
work=$(mktemp -d)
lab=
trap 'rm -rf "$work"; [ -n "$lab" ] && scripts/netlab down "$lab"' EXIT
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
cat > "$work/fleet.json" <<JSON
{"generate":[{"first":"198.18.1.1","count":$count,"login":"own","password":"Bench-Pass-2026"}]}
JSON
seconds() { date +%s.%N; }
lab=$(scripts/netlab up)
scripts/netlab addrs "$lab" a 198.18.1.1 "$count"
(scripts/netlab exec "$lab" a "$devsim" --fleet "$work/fleet.json" --state-dir "$work/state" > "$work/devsim.out" 2>&1 &)
for _ in $(seq 100); do grep -q ready "$work/devsim.out" 2>/dev/null && break; sleep 0.1; done
run_cli() { scripts/netlab exec "$lab" pc env VANTARI_PASSWORD=Bench-Pass-2026 VANTARI_LOG_DIR="$work/log" "$cli" "$@"; }
for run in $(seq "$runs"); do
    start=$(seconds)
    run_cli search --adapter 198.18.0.1 --all --format csv > "$work/search.csv" 2>/dev/null
    searched=$(seconds)
    status=0
    run_cli inventory --adapter 198.18.0.1 --format json > "$work/inventory-$run.json" 2>"$work/inventory.err" || status=$?
    listed=$(seconds)
    earlier="$work/inventory-$run.json"
    [ "$run" -gt 1 ] && earlier="$work/inventory-$((run - 1)).json"
    run_cli inventory --adapter 198.18.0.1 --compare "$earlier" --format csv > "$work/compare.csv" 2>/dev/null || true
    compared=$(seconds)
    read_ok=$(grep -c '"note": ""' "$work/inventory-$run.json" || true)
    awk -v run="$run" -v n="$count" -v s="$start" -v m="$searched" -v i="$listed" -v c="$compared" -v r="$read_ok" \
        -v x="$status" 'BEGIN { printf "run %d: %d devices, search %.2f s, inventory %.2f s (%d read, exit %d), with --compare %.2f s\n", run, n, m - s, i - m, r, x, c - i }'
done
