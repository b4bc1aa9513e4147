#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming the files, when a C++ file of the project does not follow .clang-format, or when a source
# file (C++, Faust, CMake, shell, Python) does not start with Keyvora's SPDX licence identifier.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests bench data -name '*.cpp' -o -name '*.h' | sort)
fi
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
    echo "These files do not follow .clang-format (fix with: clang-format -i FILE):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "Formatting: ${#files[@]} files follow .clang-format."

# The licence line stands in the first three lines (after a script's #! line).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.dsp' '*.lib' '*.cmake' '*CMakeLists.txt' '*.sh' '*.py' .ci/run)
else
    mapfile -t sources < <(find src tests bench data cmake scripts .ci -type f \( -name '*.cpp' -o -name '*.h' \
        -o -name '*.dsp' -o -name '*.lib' -o -name '*.cmake' -o -name CMakeLists.txt -o -name '*.sh' \
        -o -name '*.py' -o -path .ci/run \) | sort)
    [ -f CMakeLists.txt ] && sources+=(CMakeLists.txt)
fi
unlicensed=()
for f in "${sources[@]}"; do
    head -n 3 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || unlicensed+=("$f")
done
if ((${#unlicensed[@]})); then
    echo "These files do not start with '// SPDX-License-Identifier: GPL-3.0-or-later' (or '# ...'):" >&2
    printf '  %s\n' "${unlicensed[@]}" >&2
    exit 1
fi
echo "Licence: ${#sources[@]} source files name GPL-3.0-or-later."
