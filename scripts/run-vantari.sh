#!/usr/bin/env bash
# Builds Vantari and runs it. With a display it opens the window there; without one it runs the window
# under Xvfb and writes a screenshot to screenshots/vantari.png.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
build_dir=${VANTARI_BUILD_DIR:-build}
app="$PWD/$build_dir/app/vantari"

if [ -n "${DISPLAY:-}" ]; then
    exec "$app"
fi

mkdir -p screenshots
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

DISPLAY=$display "$app" &
app_pid=$!
sleep 3
DISPLAY=$display xwd -root -silent > screenshots/vantari.xwd
python3 scripts/xwd2png.py screenshots/vantari.xwd screenshots/vantari.png
rm -f screenshots/vantari.xwd
echo "No display: Vantari ran under Xvfb; screenshot written to screenshots/vantari.png"
