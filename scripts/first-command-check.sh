#!/usr/bin/env bash
# Runs README's first command exactly as README gives it, as a newcomer without a display would, and fails unless
# the window listed every device of the demo lab (one row an address; the two new cameras share one) and heard no
# MAC from two addresses. Part of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."

command=$(awk '/^```sh$/ { getline; print; exit }' README.md)
if [ "$command" != "./scripts/run-vantari.sh" ]; then
    echo "first-command check: README's first command is now '$command'; this check runs ./scripts/run-vantari.sh" >&2
    exit 1
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
rm -f screenshots/vantari.png
env -u DISPLAY VANTARI_LOG_DIR="$logs" bash -c "$command"

log="$logs/vantari.log"
fail() {
    echo "first-command check FAILED: $*" >&2
    [ -f "$log" ] && sed 's/^/  log: /' "$log" >&2
    exit 1
}
[ -f "$log" ] || fail "the window wrote no log"
[ -s screenshots/vantari.png ] || fail "no screenshot"

expected=$(python3 - scripts/lab-fleet.json <<'PY'
import ipaddress, json, sys
fleet = json.load(open(sys.argv[1]))
addresses = []
for g in fleet.get("generate", []):
    first = ipaddress.IPv4Address(g["first"])
    addresses += [str(first + i) for i in range(g["count"])]
addresses += [d["address"] for d in fleet.get("devices", [])]
print(" ".join(sorted(set(addresses), key=ipaddress.IPv4Address)))
PY
)
count=$(wc -w <<<"$expected")
grep -q "search from 198.18.0.1: $count device(s) listed" "$log" || fail "the search did not list $count devices"
for address in $expected; do
    grep -q "listed $address " "$log" || fail "$address is not listed"
done
if grep -q "cannot be told apart by their MAC" "$log"; then
    fail "two devices of the demo lab share a MAC"
fi
echo "first-command check: README's first command listed all $count addresses of the demo lab"
