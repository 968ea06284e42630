#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the lab need; does nothing when all are present.
set -euo pipefail

packages=(
    build-essential cmake pkg-config zlib1g-dev
    clang-14 libclang-rt-14-dev
    qtbase5-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n
    iproute2 procps
    xvfb xauth x11-apps xdotool
    fonts-dejavu-core fonts-wqy-microhei
    onvif-tools libkdsoap-dev
    libsodium-dev qt5keychain-dev gnome-keyring dbus libsecret-tools tcpdump nftables ansible-core
    python3
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
