#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes screenshots of the main window in both view modes, of the File menu and of the About box, on a
# private virtual screen. Usage: scripts/screenshots.sh [path/to/keyvora]; the pictures go into shots/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/keyvora}"
out="$root/shots"
mkdir -p "$out"

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp &
xvfb=$!
app=""
cleanup() {
    [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    [[ -n "${private:-}" ]] && rm -rf "$private"
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A private runtime and data folder: another Keyvora of the same user (a developer's) does not stop this one.
private="$(mktemp -d)"
chmod 700 "$private"
XDG_RUNTIME_DIR="$private" XDG_DATA_HOME="$private/data" "$program" &
app=$!

# The main window is the widest window titled "Keyvora"; smaller ones are message boxes to dismiss.
main_window() {
    for id in $(xdotool search --name '^Keyvora$' 2>/dev/null); do
        width=$(xdotool getwindowgeometry "$id" 2>/dev/null | awk '/Geometry/ { split($2, g, "x"); print g[1] }')
        [[ "${width:-0}" -ge 700 ]] && { echo "$id"; return; }
    done
}
dismiss_boxes() {
    for id in $(xdotool search --name '^Keyvora$' 2>/dev/null); do
        [[ "$id" == "$1" ]] && continue
        xdotool windowfocus --sync "$id" key Return 2>/dev/null || true
    done
}
shoot() {  # name: the region of the main window, or the whole screen with "screen"
    sleep 0.8
    if [[ "$2" == screen ]]; then
        import -window root "$out/$1.png"
    else
        eval "$(xdotool getwindowgeometry --shell "$main")"
        import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"
    fi
    echo "shots/$1.png"
}

main=""
for _ in $(seq 100); do main="$(main_window)"; [[ -n "$main" ]] && break; sleep 0.2; done
[[ -n "$main" ]] || { echo "the main window did not appear" >&2; exit 1; }
sleep 1
dismiss_boxes "$main"
xdotool windowfocus --sync "$main"

keys() {  # keys for the main window, which gets the keyboard focus first (there is no window manager)
    xdotool windowfocus --sync "$main"
    xdotool key --delay 300 "$@"
}

shoot simple window
keys alt+m && shoot menu-mode screen
keys a && shoot advanced window
keys alt+f && shoot menu-file screen
keys Escape Escape
keys alt+m Right Up Up Return && shoot about screen
for id in $(xdotool search --name '^About Keyvora$'); do xdotool windowfocus --sync "$id" key Escape; done
keys alt+m s && shoot simple-again window
