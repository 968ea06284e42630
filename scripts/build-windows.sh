#!/usr/bin/env bash
# Builds Vantari for 64-bit Windows with Debian's MinGW-w64 and packs dist/vantari-<version>-win64.zip:
# vantari.exe and vantari-cli.exe with exactly the DLLs and Qt plugins they load, runnable by unzipping.
#
#   scripts/build-windows.sh [--no-zip]
#   scripts/build-windows.sh --qt-ready     exit 0 when Qt for MinGW is at hand without building it
#
# Qt 5.15.8 for MinGW: $VANTARI_QT_MINGW if set; else the prebuilt tarball of the shared toolchains folder
# ($VANTARI_TOOLCHAINS, or ../shared/toolchains beside the project, or /work/shared/toolchains) unpacked into the
# cache; else built once from Debian's qtbase source package (about 35 minutes on 2 cores) into the cache
# (${XDG_CACHE_HOME:-~/.cache}/vantari, outside the tree). The build goes to build-win/ (or $VANTARI_WIN_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vantari
qt=${VANTARI_QT_MINGW:-$cache/qt5.15.8-mingw64/qt5-mingw}
tarball=
for dir in ${VANTARI_TOOLCHAINS:-} "$root/../shared/toolchains" /work/shared/toolchains; do
    if [ -f "$dir/qt5.15.8-mingw64.tar.xz" ]; then
        tarball=$dir/qt5.15.8-mingw64.tar.xz
        break
    fi
done
if [ "${1:-}" = "--qt-ready" ]; then
    [ -f "$qt/lib/cmake/Qt5/Qt5Config.cmake" ] || [ -n "$tarball" ]
    exit
fi
zip_it=1
[ "${1:-}" = "--no-zip" ] && zip_it=0

packages=(mingw-w64 libz-mingw-w64-dev wine wine64 qttools5-dev-tools qttranslations5-l10n cmake zip xz-utils binutils-mingw-w64-x86-64)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "build-windows: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ ! -f "$qt/lib/cmake/Qt5/Qt5Config.cmake" ]; then
    mkdir -p "$cache/qt5.15.8-mingw64"
    if [ -n "$tarball" ]; then
        echo "build-windows: unpacking $tarball into $cache"
        tar -xJf "$tarball" -C "$cache/qt5.15.8-mingw64"
    else
        echo "build-windows: no prebuilt Qt for MinGW; building it from Debian's qtbase source (about 35 minutes)"
        "$root/scripts/build-qt-mingw.sh" "$cache/qt-build"
        tar -xJf "$cache/qt-build/qt5.15.8-mingw64.tar.xz" -C "$cache/qt5.15.8-mingw64"
    fi
fi

# libsodium for MinGW, from Debian's source, built once into the cache.
deps=$cache/mingw-deps
"$root/scripts/build-windows-deps.sh" "$deps"

build=${VANTARI_WIN_BUILD:-build-win}
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_PREFIX_PATH="$qt" \
    -DSODIUM_INCLUDE_DIR="$deps/include" -DSODIUM_LIBRARY="$deps/lib/libsodium.a" \
    -DCMAKE_BUILD_TYPE=Release -DVANTARI_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
[ $zip_it -eq 1 ] || exit 0

version=$(sed -n 's/^project(Vantari VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=vantari-$version-win64
stage=$root/dist/$name
rm -rf "$stage" "$root/dist/$name.zip"
mkdir -p "$stage"
cp "$build/app/vantari.exe" "$build/app/cli/vantari-cli.exe" "$stage/"
# Plugins the programs load at run time: the window system, the native style, GIF for the loading animation.
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qgif.dll; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$stage/$plugin"
done
# Every DLL those files import, followed through the DLLs found, that Windows does not bring itself. What Windows
# brings is what Wine brings as its own Windows DLLs; a DLL found in neither place stops the packing (a zip
# without it would not start on the installer's laptop).
search=("$qt/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
[ -d "$system_dlls" ] || { echo "build-windows: $system_dlls missing (package wine64)" >&2; exit 1; }
missing_dlls=()
queue=("$stage"/*.exe "$stage"/*/*.dll)
declare -A seen=()
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
        key=${dll,,}
        [ -n "${seen[$key]:-}" ] && continue
        seen[$key]=1
        found=0
        for dir in "${search[@]}"; do
            if [ -f "$dir/$dll" ]; then
                cp "$dir/$dll" "$stage/"
                queue+=("$stage/$dll")
                found=1
                break
            fi
        done
        if [ $found -eq 0 ] && [ -z "$(find "$system_dlls" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
            missing_dlls+=("$dll (imported by $(basename "$file"))")
        fi
    done
done
if [ ${#missing_dlls[@]} -gt 0 ]; then
    echo "build-windows: DLLs the programs import were found neither beside Qt and the compiler nor among Windows' own:" >&2
    printf '  %s\n' "${missing_dlls[@]}" >&2
    exit 1
fi
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll
(cd "$root/dist" && zip -qr9 "$name.zip" "$name")
echo "build-windows: dist/$name.zip ($(du -k "$root/dist/$name.zip" | cut -f1) KiB)"
(cd "$root/dist" && unzip -l "$name.zip" | sed -n '4,$p' | head -n -2 | awk '{print "  " $1 "  " $4}')
