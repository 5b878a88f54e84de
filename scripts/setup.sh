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
    libzip-dev
    xvfb xauth
    open-jtalk open-jtalk-mecab-naist-jdic hts-voice-nitech-jp-atr503-m001
)
if [ "${FAREBOARD_TEST_PACKAGES:-0}" = 1 ]; then
    packages+=(libbenchmark-dev imagemagick)
    packages+=(file) # the Debian package test runs cpack, whose DEB generator asks file(1)
    packages+=(libzbar-dev) # read the tickets' bar codes back
    packages+=(poppler-utils) # rasterise a printed ticket's PDF page to scan its bar code
    packages+=(desktop-file-utils) # check the menu entry as desktops read it
    packages+=(xdotool libx11-dev) # drive the end-to-end test under Xvfb
    packages+=(libxdamage-dev) # the start-up bench watches the windows reach the X server
    packages+=(pulseaudio pulseaudio-utils) # the benches open a real audio device: a private sound server with a null sink
    packages+=(clang libclang-rt-14-dev) # the fuzz harnesses (scripts/fuzz.sh)
    packages+=(dbus-daemon) # a private session bus for the board's bus interface and 274ctl
    packages+=(clang-format) # the sources' format check (scripts/check-format.sh)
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

# The run command builds the program alone; the test command adds the tests
# and the benchmarks. A build folder that has had them keeps them, so that
# ./run.sh after ./test.sh does not configure again.
tests=OFF
if [ "${FAREBOARD_TEST_PACKAGES:-0}" = 1 ]; then
    tests=ON
elif grep -qx 'FAREBOARD_BUILD_TESTS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    tests=ON
fi
werror=OFF
[ "${CI:-}" = true ] && werror=ON
options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAREBOARD_WERROR=$werror -DFAREBOARD_BUILD_TESTS=$tests)

# Configure whenever the last configure did not finish with these options
# (a failed or interrupted one leaves its cache behind but no stamp), and
# afresh when packages were just installed, so that the optional parts that
# look for them find them.
stamp="$build/.configured"
if [ "${#missing[@]}" -gt 0 ] || [ ! -f "$build/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${options[*]}" ]; then
    rm -f "$stamp"
    # A cache from another generator cannot be reused.
    if [ -f "$build/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt"; then
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    fi
    if ! cmake -S "$root" -B "$build" "${options[@]}"; then
        # A cache left by a broken set-up (a compiler since removed, say)
        # can keep failing: once more from nothing.
        echo "Configuring once more from an empty cache"
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
        cmake -S "$root" -B "$build" "${options[@]}"
    fi
    echo "${options[*]}" >"$stamp"
fi
if [ "$tests" = ON ] && [ "${FAREBOARD_TEST_PACKAGES:-0}" = 1 ]; then
    cmake --build "$build" --parallel
else
    cmake --build "$build" --parallel --target fareboard_program
fi
