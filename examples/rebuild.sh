#!/usr/bin/env bash
# Rebuilds the example fare data files from their CSV sources with the
# converter from the build tree: route1.csv → 1.hy3, route12.csv → 12.hy3 …
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
hy3=${HY3:-"$here/../build/tools/hy3/hy3"}
for csv in "$here"/route*.csv; do
    base=$(basename "$csv" .csv)
    "$hy3" build "$csv" "$here/${base#route}.hy3"
done
