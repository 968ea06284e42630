#!/usr/bin/env bash
# Builds Vantari and runs it inside a lab of simulated devices, so it has something to find and sends nothing
# on the real network. With a display it opens the window there; without one it runs the window under Xvfb,
# presses Search as a person would and writes a screenshot to screenshots/vantari.png.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
build_dir=${VANTARI_BUILD_DIR:-build}
app="$PWD/$build_dir/app/vantari"
devsim="$PWD/$build_dir/devsim/vantari-devsim"
. scripts/demo-lab.sh
demo_lab_up "$devsim"

if [ -n "${DISPLAY:-}" ]; then
    # The X server is reached through its socket file, which the lab's namespace shares with this one.
    scripts/netlab exec "$lab" pc env DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" "$app"
    exit 0
fi

mkdir -p screenshots
demo_display_up

(scripts/netlab exec "$lab" pc env DISPLAY="$display" "$app" &)
for _ in $(seq 50); do DISPLAY=$display xdotool search --name Vantari >/dev/null 2>&1 && break; sleep 0.2; done
window=$(DISPLAY=$display xdotool search --name Vantari | head -n 1)
geometry=$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")
eval "$geometry"
# The Search button sits at (180, 70) to (255, 93) of the window.
DISPLAY=$display xdotool mousemove $((X + 207)) $((Y + 81)) click 1
sleep 7
DISPLAY=$display xwd -root -silent > screenshots/vantari.xwd
python3 scripts/xwd2png.py screenshots/vantari.xwd screenshots/vantari.png
rm -f screenshots/vantari.xwd
echo "No display: Vantari ran under Xvfb in the lab; screenshot written to screenshots/vantari.png"
