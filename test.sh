#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
FAREBOARD_TEST_PACKAGES=1 "$root/scripts/setup.sh"
cd "$root/build"
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
