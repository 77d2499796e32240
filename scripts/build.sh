#!/usr/bin/env bash
# Configures and builds everything in Release into build/ (or $BUILD_DIR).
# Extra arguments go to the configure step, e.g. -DCORVANE_SANITIZE=thread;
# BUILD_TARGETS (space-separated) builds only those targets; CONFIGURE_ONLY=1
# stops after the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[ -f "$build_dir/CMakeCache.txt" ] && generator=()

cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
[ "${CONFIGURE_ONLY:-0}" = 1 ] && exit 0
# One build at a time: the machine has two cores.
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
flock /tmp/corvane-build.lock cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
