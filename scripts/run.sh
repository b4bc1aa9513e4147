#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds a release build and starts Keyvora; the arguments go to the program
# (`./scripts/run.sh --version`, `./scripts/run.sh --midi-in NAME`).
# KEYVORA_BUILD_DIR names a build folder that is already configured (the test build, for instance): it is
# built and its program started, with no release build made.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${KEYVORA_BUILD_DIR:-}"
if [ -z "$build" ]; then
    build="$root/build/release"
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    fi
    if ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEYVORA_TESTS=OFF "${launcher[@]}"; then
        echo "run.sh: the release build could not be configured; Keyvora was not started" >&2
        exit 1
    fi
fi
# The program and what it loads (the built-in synthesizer's library) are all it needs.
if ! cmake --build "$build" --target keyvora; then
    echo "run.sh: the build failed; Keyvora was not started" >&2
    exit 1
fi
# The build writes where it put the program; nothing here guesses the path.
program_file="$build/keyvora-program"
if [ ! -r "$program_file" ]; then
    echo "run.sh: $program_file is missing: the build did not say where the program is" >&2
    exit 1
fi
program="$(cat "$program_file")"
if [ ! -x "$program" ]; then
    echo "run.sh: the build names $program as the program, and it is not there" >&2
    exit 1
fi
exec "$program" "$@"
