#!/usr/bin/env bash
# Builds the program and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (the benchmarks are left out:
# their figures mean nothing there) and runs the whole ctest suite on that
# build. Fails on a failing test or on any sanitizer report, leaks included
# (less the system libraries' own, tests/lsan.supp). Under CI=true warnings
# are errors, as in ./test.sh. Arguments go to ctest (-R NAME, say).
#   scripts/sanitize.sh [CTEST_ARGS...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${SANITIZE_BUILD_DIR:-$root/build-asan}"

FAREBOARD_TEST_PACKAGES=1 FAREBOARD_SETUP_ONLY=1 "$root/scripts/setup.sh"
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAREBOARD_SANITIZE=ON \
    -DFAREBOARD_WERROR=$werror -DFAREBOARD_BUILD_TESTS=ON -DFAREBOARD_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "${BUILD_JOBS:-$(nproc)}"
cd "$build"
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
