#!/usr/bin/env bash
# Wall time of giving N devices that share one address an address each (vantari-cli assign: search, plan with every
# candidate address asked, one request per device, searches until every device answers at its new address),
# against the floor of one private search (vantari-cli search). Usage: bench/assign.sh [devices, default 50] [runs,
# default 3]. Each run starts from a fresh lab (the devices back on their shared address).
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-50}
runs=${2:-3}
build=${VANTARI_BUILD_DIR:-build}
cli="$PWD/$build/app/cli/vantari-cli"
devsim="$PWD/$build/devsim/vantari-devsim"
work=$(mktemp -d)
lab=
trap 'rm -rf "$work"; [ -n "$lab" ] && scripts/netlab down "$lab"' EXIT
cat > "$work/fleet.json" <<JSON
{"devices":[{"address":"198.18.4.1","mac":"00:1a:7d:04:01:01","twins":$((count - 1)),"login":"own",
  "password":"Bench-Pass-2026","discovery":["private"]}]}
JSON
seconds() { date +%s.%N; }
for run in $(seq "$runs"); do
    lab=$(scripts/netlab up)
    scripts/netlab addrs "$lab" a 198.18.4.1 1
    rm -rf "$work/state"
    (scripts/netlab exec "$lab" a "$devsim" --fleet "$work/fleet.json" --state-dir "$work/state" > "$work/devsim.out" 2>&1 &)
    for _ in $(seq 100); do grep -q ready "$work/devsim.out" 2>/dev/null && break; sleep 0.1; done
    start=$(seconds)
    scripts/netlab exec "$lab" pc "$cli" search --adapter 198.18.0.1 --all --format csv > "$work/search.csv" 2>/dev/null
    searched=$(seconds)
    status=0
    scripts/netlab exec "$lab" pc env VANTARI_PASSWORD=Bench-Pass-2026 "$cli" assign --adapter 198.18.0.1 \
        --from 198.18.20.1 --shared 198.18.4.1 --format csv > "$work/assign.csv" 2>"$work/assign.err" || status=$?
    done_at=$(seconds)
    assigned=$(grep -c ',assigned$' "$work/assign.csv" || true)
    awk -v run="$run" -v n="$count" -v s="$start" -v m="$searched" -v e="$done_at" -v a="$assigned" -v x="$status" \
        'BEGIN { printf "run %d: %d devices, search %.2f s, assign %.2f s, %d assigned (exit %d)\n", run, n, m - s, e - m, a, x }'
    scripts/netlab down "$lab"
    lab=
done
