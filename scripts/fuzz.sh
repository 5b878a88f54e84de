#!/usr/bin/env bash
# Builds every fuzz harness of tests/fuzz with clang (AddressSanitizer,
# UndefinedBehaviorSanitizer, libFuzzer) in build-fuzz/ and runs each for
# SECONDS, at most FUZZ_JOBS (default 4) at a time. Prints one line per
# harness: name, executions, result. An input that runs longer than 2 s
# (FUZZ_TIMEOUT) or takes the process past 512 MiB is a finding, as a crash
# is. Exits non-zero on any finding; the
# input that failed is left in build-fuzz/findings/NAME/ (keep it in
# tests/fuzz/failed/NAME/ once mended, so the ordinary tests replay it).
#   scripts/fuzz.sh SECONDS [NAME...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:?usage: scripts/fuzz.sh SECONDS [NAME...]}"
shift
jobs="${FUZZ_JOBS:-4}"

FAREBOARD_TEST_PACKAGES=1 FAREBOARD_SETUP_ONLY=1 "$root/scripts/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAREBOARD_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target fuzzers --parallel "${BUILD_JOBS:-$jobs}" >/dev/null

names=("$@")
if [ "${#names[@]}" -eq 0 ]; then
    for f in "$root"/tests/fuzz/fuzz_*.cpp; do
        n=$(basename "$f" .cpp)
        names+=("${n#fuzz_}")
    done
fi

# The suppressions name leaks inside the system's libraries, not ours.
# A small quarantine: the sanitizer's freed-memory reserve (256 MiB by
# default) would count against the memory limit as if the reader held it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=16"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

run_one() {
    local name=$1
    local work="$build/corpus/$name" findings="$build/findings/$name"
    mkdir -p "$work" "$findings"
    local log="$build/logs/$name.log"
    mkdir -p "$build/logs"
    local rc=0
    # -timeout: one input that runs longer than this is a finding (a stall the
    # user would notice). -rss_limit_mb: so is a process past 512 MiB, and
    # (libFuzzer's malloc limit follows it) any single allocation that large.
    "$build/tests/fuzz/fuzz_$name" "$work" "$root/tests/fuzz/corpus/$name" "$root/tests/fuzz/failed/$name" \
        -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-2}" -rss_limit_mb=512 -max_len=65536 \
        -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || rc=$?
    local execs
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    local result=ok
    if [ "$rc" -ne 0 ] || grep -q -E '^(==[0-9]+==ERROR|SUMMARY: )' "$log"; then
        local artifact
        artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
        result="FINDING ${artifact:-see $log}"
    fi
    printf '%-10s %12s executions  %s\n' "$name" "${execs:-?}" "$result"
}

mkdir -p "$build/logs"
running=0
for name in "${names[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_one "$name" >"$build/logs/$name.line" &
    running=$((running + 1))
done
wait || true

status=0
for name in "${names[@]}"; do
    cat "$build/logs/$name.line"
    grep -q ' ok$' "$build/logs/$name.line" || status=1
done
exit "$status"
