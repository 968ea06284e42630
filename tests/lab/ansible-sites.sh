#!/usr/bin/env bash
# Two lab sites, each a lab of its own (its pc namespace is the site's gateway), inventoried by the Ansible playbook
# through Ansible's local connection, the command line running inside each site's namespace: one file per site on
# the controller, with exactly that site's devices. Usage: ansible-sites.sh VANTARI-CLI VANTARI-DEVSIM
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cli=$1
devsim=$2
netlab=$root/scripts/netlab
command -v ansible-playbook > /dev/null || { echo "ansible-playbook is needed (Debian package ansible-core)"; exit 1; }
work=$(mktemp -d)
labs=()
cleanup() {
    for lab in "${labs[@]}"; do "$netlab" down "$lab"; done
    rm -rf "$work"
}
trap cleanup EXIT

# site name, then "first count platform" of its devices
start_site() {
    local site=$1 first=$2 count=$3 platform=$4 lab
    lab=$("$netlab" up --owner $$)
    labs+=("$lab")
    "$netlab" addrs "$lab" a "$first" "$count"
    echo "{\"generate\":[{\"first\":\"$first\",\"count\":$count,\"platform\":\"$platform\"}]}" > "$work/$site.json"
    (VANTARI_LOCK_DIR=$work/locks-$site "$netlab" exec "$lab" a "$devsim" --fleet "$work/$site.json" \
        --state-dir "$work/state-$site" > "$work/devsim-$site.out" 2>&1 &)
    for _ in $(seq 100); do grep -q ready "$work/devsim-$site.out" 2>/dev/null && break; sleep 0.1; done
    grep -q ready "$work/devsim-$site.out" || { cat "$work/devsim-$site.out"; exit 1; }
    echo "$site ansible_connection=local ansible_python_interpreter=/usr/bin/python3 vantari_cli=\"ip netns exec $lab-pc $cli\"" >> "$work/sites.ini"
}

echo "[sites]" > "$work/sites.ini"
start_site north 198.18.1.1 3 IPC-NORTH
start_site south 198.18.7.1 2 ENC-SOUTH

export ANSIBLE_HOME=$work/ansible ANSIBLE_LOCAL_TEMP=$work/ansible/tmp ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0
export VANTARI_LOG_DIR=$work/logs VANTARI_LOCK_DIR=$work/locks
mkdir -p "$work/collected"
ansible-playbook -i "$work/sites.ini" "$root/scripts/ansible/site-inventory.yml" -e "collect_dir=$work/collected" \
    > "$work/playbook.out" 2>&1 || { cat "$work/playbook.out"; exit 1; }

python3 - "$work/collected" <<'PY'
import json, os, sys
folder = sys.argv[1]
expected = {
    "north": [("198.18.1.%d" % i, "IPC-NORTH") for i in (1, 2, 3)],
    "south": [("198.18.7.%d" % i, "ENC-SOUTH") for i in (1, 2)],
}
assert sorted(os.listdir(folder)) == ["north.json", "north.log", "south.json", "south.log"], os.listdir(folder)
for site, devices in expected.items():
    with open(os.path.join(folder, site + ".json")) as f:
        found = json.load(f)["devices"]
    got = sorted((d["ip"], d["model"]) for d in found)
    assert got == devices, (site, got)
    assert all(d["mac"] and d["serial"] and d["firmware"] and not d["note"] for d in found), found
    with open(os.path.join(folder, site + ".log")) as f:
        assert f.readline().strip() == "exit status 0", site
print("both sites collected: north 3 devices, south 2 devices")
PY
