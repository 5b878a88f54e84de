#!/usr/bin/env bash
# Rebuilds the example fare data files from their CSV sources with the
# converter from the build tree: route1.csv → 1.hy3, route12.csv → 12.hy3 …,
# and the announcement files from theirs: announcements1.csv (UTF-8) → 1tp.csv
# (code page 932, CR LF), and the demo settings file 274.in4 from
# demo-settings.txt.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
hy3=${HY3:-"$here/../build/tools/hy3/hy3"}
in4=${IN4:-"$here/../build/tools/in4/in4"}
for csv in "$here"/route*.csv; do
    base=$(basename "$csv" .csv)
    "$hy3" build "$csv" "$here/${base#route}.hy3"
done
for csv in "$here"/announcements*.csv; do
    base=$(basename "$csv" .csv)
    iconv -f UTF-8 -t CP932 "$csv" | sed 's/$/\r/' >"$here/${base#announcements}tp.csv"
done
"$in4" make "$here/demo-settings.txt" "$here/274.in4"
