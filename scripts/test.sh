#!/usr/bin/env bash
# Builds and runs every test. Tests that open windows run under a virtual display.
# The packages come from scripts/install.sh (or scripts/install-deps.sh).
# Before the main run: the unit tests and the host-level load and unload tests
# built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), and
# the host-level tests built with ThreadSanitizer (build-tsan/), each in its
# own folder. CORVANE_SANITIZERS=0
# skips those two. The main run comes last, so its summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/build.sh
# Every header compiles alone and no file includes out of its folder.
BUILD_TARGETS=corvane_walls scripts/build.sh

# -noreset: otherwise the X server resets whenever its last client leaves, and a
# test connecting at that moment loses its connection (SIGPIPE).
xvfb() { xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" "$@"; }
# JUCE adds -O3 only to Release; -O1 keeps sanitizer builds quick and their reports exact.
sanitizer_config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG"
                  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCORVANE_BUILD_BENCHMARKS=OFF)

if [ "${CORVANE_SANITIZERS:-1}" != 0 ]; then
    BUILD_DIR=build-asan BUILD_TARGETS="corvane_unit_tests corvane_host_tests" \
        scripts/build.sh -DCORVANE_SANITIZE=address,undefined "${sanitizer_config[@]}"
    (cd build-asan &&
        ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        xvfb ctest --output-on-failure --no-label-summary --parallel "$(nproc)" -L unit &&
        ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        xvfb ctest --output-on-failure --no-label-summary -L host -R '^Formats/HostedLifecycle\.')

    BUILD_DIR=build-tsan BUILD_TARGETS="corvane_host_tests" \
        scripts/build.sh -DCORVANE_SANITIZE=thread "${sanitizer_config[@]}"
    (cd build-tsan &&
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/host/tsan.supp" \
        xvfb ctest --output-on-failure --no-label-summary --parallel "$(nproc)" -L host -R '^(Formats/|HostedVst3\.)')
fi

cd build
set +e
xvfb ctest --output-on-failure --no-label-summary --parallel "$(nproc)" "$@" 2>&1 | tee ctest.log
status=${PIPESTATUS[0]}
set -e
# CTest lists disabled and skipped tests after its summary; end on the summary.
grep -E '^[0-9]+% tests passed' ctest.log | tail -n 1
exit "$status"
