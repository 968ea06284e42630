#!/usr/bin/env bash
# The Windows build's window (dist/vantari-<version>-win64/vantari.exe) under Wine, inside a lab of simulated
# devices, with a Wine prefix of its own whose wineserver starts in the lab. With a display it opens there; without
# one it runs under Xvfb, presses Search, and writes screenshots of the filled table in English and Chinese to
# screenshots/windows-en.png and screenshots/windows-zh.png.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh >/dev/null
./scripts/build-windows.sh >/dev/null
version=$(sed -n 's/^project(Vantari VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
app="$PWD/dist/vantari-$version-win64/vantari.exe"
devsim="$PWD/${VANTARI_BUILD_DIR:-build}/devsim/vantari-devsim"
. scripts/demo-lab.sh
demo_lab_up "$devsim"
wine=(scripts/netlab exec "$lab" pc env VANTARI_WINEPREFIX="$state/prefix")
"${wine[@]}" scripts/wine-run --init
demo_on_exit '"${wine[@]}" scripts/wine-run --stop'

if [ -n "${DISPLAY:-}" ]; then
    "${wine[@]}" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" scripts/wine-run "$app"
    exit 0
fi

mkdir -p screenshots
demo_display_up

started=$(date +%s%N)
("${wine[@]}" DISPLAY="$display" scripts/wine-run "$app" >"$state/vantari.log" 2>&1 &)
window=
for _ in $(seq 150); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Vantari$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "vantari.exe did not open its window" >&2; cat "$state/vantari.log" >&2; exit 1; }
echo "window shown $(((($(date +%s%N) - started)) / 1000000)) ms after start"
sleep 1
eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
# The Search button sits at (180, 70) to (255, 93) of the window; the Chinese flag at (237, 20) to (263, 46).
DISPLAY=$display xdotool mousemove $((X + 207)) $((Y + 81)) click 1
sleep 8
shot() {
    # Wine's windows are captured by their own id (a capture of the whole Xvfb screen comes out black).
    DISPLAY=$display xwd -id "$window" -silent >"$state/shot.xwd"
    python3 scripts/xwd2png.py "$state/shot.xwd" "$1"
}
shot screenshots/windows-en.png
DISPLAY=$display xdotool mousemove $((X + 250)) $((Y + 33)) click 1
sleep 1
shot screenshots/windows-zh.png
echo "No display: vantari.exe ran under Wine and Xvfb in the lab; screenshots in screenshots/windows-en.png and" \
    "screenshots/windows-zh.png"
