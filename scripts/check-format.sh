#!/usr/bin/env bash
# Fails when a tracked C++ source differs from the house style of
# .clang-format, and names each such file; clang-format -i FILE mends it.
# The style is that of clang-format 14 (Debian bookworm's); another version
# may lay out a few constructs differently.
#   scripts/check-format.sh [CLANG_FORMAT]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
format="${1:-clang-format}"
cd "$root"

# Outside a git checkout (an unpacked source archive) there is nothing
# tracked to check: ctest's skip code says so.
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "not a git checkout: nothing to check"
    exit 77
fi

# Tracked files deleted in the working tree are not there to check.
files=()
while IFS= read -r -d '' f; do
    [ -e "$f" ] && files+=("$f")
done < <(git ls-files -z '*.cpp' '*.h')

set +e
out=$("$format" --dry-run -Werror "${files[@]}" 2>&1)
rc=$?
set -e
if [ "$rc" -ne 0 ]; then
    bad=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$out" | cut -d: -f1 | sort -u)
    if [ -n "$bad" ]; then
        echo "Not in the house style (clang-format -i FILE mends it):"
        sed 's/^/  /' <<<"$bad"
    else
        echo "$out"
    fi
    exit 1
fi
echo "${#files[@]} tracked C++ sources, all in the house style"
