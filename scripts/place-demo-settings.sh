#!/usr/bin/env bash
# Puts the demo settings where the simulator built in EXE_DIR reads its
# settings file, unless a settings file is there already: beside the
# executable when that folder can be written, else in the user's
# configuration folder. A user's own file is never replaced.
#   place-demo-settings.sh EXE_DIR DEMO_FILE
set -euo pipefail
exe_dir=$1
demo=$2
if [ -d "$exe_dir" ] && [ -w "$exe_dir" ]; then
    target=$exe_dir/274.in4
else
    target=${XDG_CONFIG_HOME:-$HOME/.config}/274/274.in4
    mkdir -p "$(dirname "$target")"
fi
# A link that points nowhere counts as a file: cp would write through it.
if [ -e "$target" ] || [ -L "$target" ]; then
    exit 0
fi
cp --no-clobber "$demo" "$target"
echo "Placed the demo settings in $target (delete it to start afresh)."
