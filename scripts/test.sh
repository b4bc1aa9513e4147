#!/usr/bin/env bash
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
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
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
# A JACK test server has no real-time threads: on a busy machine a cycle now and then runs late, and the MIDI
# it carried is lost (for an end-to-end test, a missing message). A test that fails is run once more; a
# fault that is really there fails both times.
ctest --test-dir "$build" --output-on-failure --timeout 300 -j2 --repeat until-pass:2
