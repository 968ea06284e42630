#!/usr/bin/env bash
# Shows that the Windows build under Wine searches only inside its lab: while vantari-cli.exe searches from a
# lab's pc namespace (its own Wine prefix, whose wineserver starts there), a capture on every interface of the
# machine's own namespace sees no packet of either search, and a capture on the lab's pc link sees them all.
#
#   scripts/wine-isolation-check.sh        (root; needs the Windows build: scripts/build-windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
[ -x build-win/app/cli/vantari-cli.exe ] || { echo "no Windows build: run scripts/build-windows.sh" >&2; exit 1; }
[ -x build/devsim/vantari-devsim ] || { echo "no Linux build: run scripts/build.sh" >&2; exit 1; }
command -v tcpdump >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq tcpdump >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
filter='udp port 3702 or udp port 8010 or net 239.255.255.0/24 or net 198.18.0.0/15 or tcp port 6087'
# The machine's own namespace: every interface it has. Capturing only listens.
tcpdump -i any -n -U -w "$work/real.pcap" "$filter" 2>"$work/real.log" &
real=$!
sleep 1

cat >"$work/fleet.json" <<'EOF'
{ "generate": [ { "first": "198.18.1.1", "count": 4 } ] }
EOF
cat >"$work/lab.sh" <<EOF
set -e
$root/scripts/netlab addrs \$VANTARI_LAB a 198.18.1.1 4
$root/scripts/netlab exec \$VANTARI_LAB a $root/build/devsim/vantari-devsim --fleet $work/fleet.json \
    --state-dir $work/state >$work/devsim.log 2>&1 &
for i in \$(seq 50); do grep -q ready $work/devsim.log && break; sleep 0.2; done
tcpdump -i eth0 -n -U -w $work/lab.pcap "$filter" 2>$work/lab.log &
capture=\$!
sleep 1
export VANTARI_WINEPREFIX=$work/prefix
$root/scripts/wine-run --init
$root/scripts/wine-run $root/build-win/app/cli/vantari-cli.exe search --format csv >$work/found.csv
$root/scripts/wine-run --stop
sleep 1
kill \$capture
wait \$capture || true
EOF
./scripts/netlab run -- bash "$work/lab.sh"
sleep 1
kill $real
wait $real || true

lab=$(tcpdump -n -r "$work/lab.pcap" 2>/dev/null | wc -l)
probes=$(tcpdump -n -r "$work/lab.pcap" 'udp dst port 3702' 2>/dev/null | wc -l)
requests=$(tcpdump -n -r "$work/lab.pcap" 'udp dst port 8010' 2>/dev/null | wc -l)
outside=$(tcpdump -n -r "$work/real.pcap" 2>/dev/null | wc -l)
echo "devices found by vantari-cli.exe under Wine: $(($(wc -l <"$work/found.csv") - 1))"
echo "lab pc link (eth0 in the lab): $lab packets ($probes to port 3702, $requests to port 8010)"
echo "machine's own interfaces (any): $outside packets"
[ "$lab" -gt 0 ] && [ "$outside" -eq 0 ]
