#!/usr/bin/env bash
# Makes the Debian package from the build, installs it as a user would (apt), checks that the command line is on
# the PATH and that the window starts (offscreen), then purges it and checks that nothing of it is left. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VANTARI_BUILD_DIR:-build}
if dpkg -s vantari >/dev/null 2>&1; then
    echo "package-check: a vantari package is installed already; not touching it" >&2
    exit 1
fi
rm -f "$build"/vantari_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$PWD/$build"/vantari_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb --info "$deb" | sed -n 's/^ \(Depends\|Recommends\): /\1: /p'
files=$(dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | grep -v '/$')
work=$(mktemp -d)
trap 'rm -rf "$work"; dpkg -s vantari >/dev/null 2>&1 && apt-get purge -y vantari >/dev/null 2>&1 || true' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log"; exit 1; }

status=0
version=$(vantari-cli --version)
echo "installed: $(command -v vantari-cli) says \"$version\""
[ "$version" = "vantari-cli $(dpkg-deb -f "$deb" Version)" ] || { echo "package-check: wrong version" >&2; status=1; }
for needed in /usr/bin/vantari /usr/share/applications/vantari.desktop /usr/share/icons/hicolor/128x128/apps/vantari.png; do
    [ -e "$needed" ] || { echo "package-check: $needed missing" >&2; status=1; }
done
grep -q '^Exec=vantari$' /usr/share/applications/vantari.desktop || status=1
# The window, as the menu starts it, stays up until it is closed (offscreen, with settings and log of its own).
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work VANTARI_LOG_DIR=$work vantari > "$work/window.log" 2>&1 &
window=$!
sleep 3
if kill -0 "$window" 2>/dev/null; then
    kill "$window"
    wait "$window" 2>/dev/null || true
    grep -q "vantari .* started" "$work/vantari.log" || { echo "package-check: the window wrote no log" >&2; status=1; }
    echo "window: started and ran until closed"
else
    echo "package-check: the window did not stay up:" >&2
    cat "$work/window.log" >&2
    status=1
fi

DEBIAN_FRONTEND=noninteractive apt-get purge -y vantari > "$work/purge.log" 2>&1 || { cat "$work/purge.log"; exit 1; }
left=0
for file in $files; do
    if [ -e "$file" ]; then
        echo "package-check: $file left after purge" >&2
        left=1
    fi
done
dpkg -s vantari > /dev/null 2>&1 && { echo "package-check: still known to dpkg after purge" >&2; left=1; }
[ $left -eq 0 ] && echo "purged: none of its $(echo "$files" | wc -l) files left"
exit $((status | left))
