#!/usr/bin/env bash
# Sets up, builds and starts the simulator with the bundled example data.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
cd "$root/examples"
exec "$root/build/src/app/274" "$@"
