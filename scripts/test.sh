#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# unit, widget and end-to-end (a JACK server with its dummy driver is started by the tests themselves).
# The C++ files must follow .clang-format and the build must give no warning.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"
build="$root/build/test"
# A compiler cache, where the machine has one, makes a second build of the same sources quick.
launcher=()
# Paths are taken relative to the project folder, so a fresh clone elsewhere reuses what an earlier build
# compiled.
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYVORA_SANITIZE=ON -DKEYVORA_BENCH=ON -DKEYVORA_WERROR=ON \
    "${launcher[@]}"
cmake --build "$build"
# A JACK server that was killed leaves its entry in JACK's shared registry, and a full registry refuses
# every new server ("Too many servers already active"). With no JACK server running on the machine, all
# of them are stale: the tests' servers start from a clean registry.
if ! pgrep -x jackd >/dev/null && ! pgrep -x jackdbus >/dev/null; then
    rm -rf /dev/shm/jack-shm-registry /dev/shm/jack-"$(id -u)"-* /dev/shm/jack_db-"$(id -u)" 2>/dev/null || true
fi
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Every test runs once: a test that fails is a fault to find. The JACK test servers run with real-time threads
# where the machine allows it (root, or a user with a real-time limit).
ctest --test-dir "$build" --output-on-failure --timeout 300 -j2
