#!/usr/bin/env bash
# Screenshots of the six pages of the options dialog under Xvfb, with the
# hidden frames shown, plus the sound page's announcement frame:
#   tests/settings/shoot_options.sh <build dir> <output dir>
set -euo pipefail
build=${1:-build}
out=${2:-options-shots}
gallery="$build/tests/settings/options_gallery"
mkdir -p "$out"

display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY=$display

shoot() {
    local name=$1
    shift
    "$gallery" "$@" 2>/dev/null &
    local app=$!
    sleep 1.5
    kill -0 "$app" # the dialog must still be up
    import -window root -crop 660x430+0+0 +repage "$out/$name.png"
    kill "$app"
    wait "$app" 2>/dev/null || true
}

for page in 0 1 2 3 4 5; do
    shoot "options-page$page" "$page" --all-on
done
shoot options-page4-announcement 4 --all-on --announce
shoot options-page1-first-start 1
ls "$out"
