#!/usr/bin/env bash
# Installs the Debian packages the simulator needs (once), then configures
# and builds it in build/. Quick when nothing changed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

packages=(
    cmake ninja-build g++ pkg-config dpkg-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev
    fonts-dseg fonts-ipafont-gothic fonts-ipafont-mincho
    qt6-translations-l10n
    libsdl2-dev libasound2-dev libsndfile1-dev libsamplerate0-dev libfluidsynth-dev timgm6mb-soundfont
    libzint-dev
    xvfb xauth
    open-jtalk open-jtalk-mecab-naist-jdic hts-voice-nitech-jp-atr503-m001
)
if [ "${FAREBOARD_TEST_PACKAGES:-0}" = 1 ]; then
    packages+=(libbenchmark-dev imagemagick)
    packages+=(libzbar-dev) # read the tickets' bar codes back
    packages+=(desktop-file-utils) # check the menu entry as desktops read it
    packages+=(xdotool libx11-dev) # drive the end-to-end test under Xvfb
    packages+=(libxdamage-dev) # the start-up bench watches the windows reach the X server
    packages+=(pulseaudio pulseaudio-utils) # the benches open a real audio device: a private sound server with a null sink
    packages+=(clang libclang-rt-14-dev) # the fuzz harnesses (scripts/fuzz.sh)
    packages+=(dbus-daemon) # a private session bus for the board's bus interface and 274ctl
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
        missing+=("$p")
    fi
done
if [ "${#missing[@]}" -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    # The speech engine's voice is in Debian's contrib component.
    if [[ " ${missing[*]} " == *" hts-voice-nitech-jp-atr503-m001 "* ]]; then
        "${sudo[@]}" "$root/scripts/enable-contrib.sh"
    fi
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"
fi

# The sanitizer scripts only want the packages; they build elsewhere.
[ "${FAREBOARD_SETUP_ONLY:-0}" = 1 ] && exit 0

# Configure afresh when packages were just installed, so that the optional
# parts that look for them (the bar code reader of the tests) find them.
if [ ! -f "$build/CMakeCache.txt" ] || [ "${#missing[@]}" -gt 0 ]; then
    werror=OFF
    [ "${CI:-}" = true ] && werror=ON
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAREBOARD_WERROR=$werror
fi
cmake --build "$build" --parallel
