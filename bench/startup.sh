#!/usr/bin/env bash
# Start-up time of the window: from starting the program to its window being on screen (Xvfb), for the Linux
# build and for the Windows build under Wine (a prefix already made, its wineserver running), RUNS times each.
# Runs in a lab's pc namespace (Wine must). Prints each run in ms and the medians.
#   bench/startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
version=$(sed -n 's/^project(Vantari VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
exec scripts/netlab run -- bash -c '
    set -euo pipefail
    runs=$1 linux=$2 windows=$3
    export VANTARI_WINEPREFIX=$(mktemp -d)/prefix
    scripts/wine-run --init
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 800x600x24 -nolisten tcp & xvfb=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
    export DISPLAY=$display
    measure() {
        local start window pid
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 &
        pid=$!
        for _ in $(seq 600); do
            window=$(xdotool search --onlyvisible --name "^Vantari$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
            sleep 0.02
        done
        echo $((($(date +%s%N) - start) / 1000000))
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        sleep 0.5
    }
    median() { sort -n | awk "{a[NR]=\$1} END {print a[int((NR+1)/2)]}"; }
    : >/tmp/startup-linux.txt; : >/tmp/startup-windows.txt
    for _ in $(seq "$runs"); do measure "$linux" >>/tmp/startup-linux.txt; done
    for _ in $(seq "$runs"); do measure scripts/wine-run "$windows" >>/tmp/startup-windows.txt; done
    echo "linux  : $(tr "\n" " " </tmp/startup-linux.txt) median $(median </tmp/startup-linux.txt) ms"
    echo "windows: $(tr "\n" " " </tmp/startup-windows.txt) median $(median </tmp/startup-windows.txt) ms (under Wine)"
    scripts/wine-run --stop
    kill $xvfb' startup "$runs" "$PWD/build/app/vantari" "$PWD/dist/vantari-$version-win64/vantari.exe"
