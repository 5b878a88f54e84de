#!/usr/bin/env bash
# Builds the soak test under AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and drives the real windows with ACTIONS random operator
# actions (default 30000). Fails on a crash, a sanitizer report (leaks
# included, less the system libraries' own in tests/lsan.supp) or resident
# memory that keeps growing after the first thousand actions.
#   scripts/soak.sh [ACTIONS] [SEED]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${SOAK_BUILD_DIR:-$root/build-asan}"
actions="${1:-30000}"
seed="${2:-274}"

FAREBOARD_TEST_PACKAGES=1 FAREBOARD_SETUP_ONLY=1 "$root/scripts/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAREBOARD_SANITIZE=ON >/dev/null
fi
cmake --build "$build" --target tst_soak --parallel "${BUILD_JOBS:-4}" >/dev/null

# A small quarantine: freed memory held back for the use-after-free check
# would otherwise read as growth.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:malloc_context_size=20"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
export FAREBOARD_SOAK_ACTIONS="$actions" FAREBOARD_SOAK_SEED="$seed"

start=$(date +%s)
set +e
"$build/tests/app/tst_soak" -maxwarnings 0 >"$build/soak.log" 2>&1
rc=$?
set -e
end=$(date +%s)
grep -E 'QINFO|FAIL|ERROR|SUMMARY' "$build/soak.log" | sed 's/^QINFO  : TstSoak::randomOperator() //' || true
echo "soak: $actions actions, seed $seed, $((end - start)) s, exit $rc (log: $build/soak.log)"
exit "$rc"
