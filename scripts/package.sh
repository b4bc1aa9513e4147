#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds a release build and makes Keyvora's Debian package in build/package/.
# Install it with: sudo apt-get install ./build/package/keyvora_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEYVORA_TESTS=OFF
cmake --build "$root/build/release"
cpack --config "$root/build/release/CPackConfig.cmake" -B "$root/build/package"
ls "$root"/build/package/keyvora_*.deb
