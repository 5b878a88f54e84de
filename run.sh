#!/usr/bin/env bash
# Sets up, builds and starts the simulator with the bundled example data,
# with the demo settings when the simulator has no settings file yet.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/place-demo-settings.sh" "$root/build/src/app" "$root/examples/274.in4"
cd "$root/examples"
exec "$root/build/src/app/274" "$@"
