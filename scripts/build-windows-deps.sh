#!/usr/bin/env bash
# Builds libsodium (key agreement and sealed secrets for activation, the login's keyed digest), which the Windows
# build needs beside Qt, from Debian 12's own source package with Debian's MinGW-w64, as a static library in PREFIX.
# (The credential store needs nothing built: on Windows it is the Credential Manager, called through advapi32.)
# Usage: build-windows-deps.sh PREFIX      (about two minutes; does nothing when PREFIX is complete)
set -euo pipefail
prefix=$1
[ -f "$prefix/lib/libsodium.a" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DEBIAN_FRONTEND=noninteractive
if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        >/etc/apt/sources.list.d/zz-debsrc.sources
    apt-get update -qq
fi
for p in dpkg-dev autoconf automake libtool; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        apt-get install -y -qq --no-install-recommends "$p" >/dev/null
done
cd "$work"
apt-get source -qq libsodium >/dev/null 2>&1 || {
    apt-get update -qq
    apt-get source -qq libsodium >/dev/null
}

echo "build-windows-deps: libsodium"
cd "$work"/libsodium-*/
# Debian's source is the project's tree without a generated configure script.
[ -x configure ] || autoreconf -fi >/dev/null 2>&1
# Static: goes into the executables, no DLL to ship.
./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix --prefix="$prefix" \
    --disable-shared --enable-static --disable-dependency-tracking >/dev/null
make -j"$(nproc)" >/dev/null
make install >/dev/null

echo "build-windows-deps: done in $prefix"
