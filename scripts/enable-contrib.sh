#!/usr/bin/env bash
# Adds Debian's contrib component to Debian's own apt sources where it is
# missing: the HTS voice of the speech engine is packaged there. Touches only
# the distribution's own files, in either form (deb822 debian.sources or the
# one-line sources.list), and changes nothing the second time.
# Usage: enable-contrib.sh [APT_DIR]   (default /etc/apt). Prints "changed"
# when it added the component.
set -euo pipefail

apt_dir=${1:-/etc/apt}
changed=0

deb822=$apt_dir/sources.list.d/debian.sources
if [ -f "$deb822" ] && grep -E '^Components:' "$deb822" | grep -vw contrib >/dev/null; then
    sed -i -E '/^Components:/{/(\s|:)contrib(\s|$)/!s/\s*$/ contrib/}' "$deb822"
    changed=1
fi

classic=$apt_dir/sources.list
if [ -f "$classic" ] && grep -E '^\s*deb(-src)?\s' "$classic" | grep -E ' main( |$)' | grep -vE ' contrib( |$)' >/dev/null; then
    # A component is a word of its own after the suite; a URI has no blanks.
    sed -i -E '/^\s*deb(-src)?\s/{/ contrib( |$)/!s/ main( |$)/ main contrib\1/}' "$classic"
    changed=1
fi

[ "$changed" = 1 ] && echo changed
exit 0
