#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures, side by side in one run, how long a player waits with Keyvora and with the JACK keyboard
# jack-keyboard: key press to note-on at a JACK MIDI client, MIDI thru (when Keyvora has a MIDI input), and
# start to a playable window. Starts its own Xvfb display and JACK server (dummy driver, 256 frames at
# 48 kHz), a MIDI receiver named like a Yamaha module (Keyvora opens it at start-up), both programs, and
# runs build/release/bench/bench_play_latency against each in turn.
#
#   bench/latency/run.sh [build folder]      (default: build/release; build it with -DKEYVORA_BENCH=ON)
#   ROUNDS=3 PRESSES=60 STARTS=5 bench/latency/run.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
probe=$build/bench/bench_play_latency
keyvora=$build/src/app/keyvora
rounds=${ROUNDS:-3}
export LATENCY_PRESSES=${PRESSES:-60}
starts=${STARTS:-5}
for program in "$probe" "$keyvora"; do
    [[ -x $program ]] || { echo "missing $program: build $build with -DKEYVORA_BENCH=ON" >&2; exit 1; }
done
for tool in Xvfb jackd jack_midi_dump jack-keyboard xdotool; do
    command -v "$tool" > /dev/null || { echo "missing $tool (scripts/packages.txt)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap finish EXIT

display=:$((90 + RANDOM % 100))
export DISPLAY=$display
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
export JACK_DEFAULT_SERVER=keyvora-latency-$$ JACK_NO_START_SERVER=1
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done
jack_midi_dump -a "Yamaha XG Dump" > /dev/null 2>&1 &
pids+=($!)
sleep 0.5

# Keyvora in folders of its own, so that a Keyvora the user runs is left alone.
mkdir -m 700 -p "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config

window_of() {  # the X window of a program's main window, by its title
    for _ in $(seq 100); do
        local id
        id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | tail -1) && [[ -n $id ]] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "no window named $1" >&2
    exit 1
}

figures() {  # the counters of one benchmark line
    grep -E "^BM_" | sed -E 's/^BM_[^ ]+ +[0-9.]+ ms +[0-9.]+ ms +1 +//; s/ +/ /g'
}

echo "== Start to a playable window (Keyvora opens the Yamaha receiver; the probe clicks an on-screen key)"
LATENCY_STARTS=$starts LATENCY_FROM="Keyvora MIDI:out" LATENCY_START_CMD="exec '$keyvora'" \
    "$probe" --benchmark_filter=StartToPlayable 2> /dev/null | figures

jack-keyboard > "$work/jack-keyboard.log" 2>&1 &
pids+=($!)
jk_window=$(window_of '^jack-keyboard')
# Keyvora takes jack-keyboard as its MIDI source, so that its JACK MIDI input port exists; the thru
# measurement connects the probe to that port as well.
"$keyvora" --midi-in jack-keyboard > "$work/keyvora.log" 2>&1 &
pids+=($!)
keyvora_window=$(window_of '^Keyvora$')
xdotool windowmove "$jk_window" 0 600
sleep 1
# Computer-keyboard play on (F4), in Keyvora's window.
xdotool windowfocus --sync "$keyvora_window" 2> /dev/null || true
xdotool key F4
sleep 0.3

echo "== Key press to note-on, ${LATENCY_PRESSES} presses a round (ms; 'seen_' = when the receiving client's cycle ran)"
for round in $(seq "$rounds"); do
    xdotool windowfocus --sync "$jk_window" 2> /dev/null || true
    sleep 0.3
    echo "jack-keyboard round $round: $(LATENCY_FROM=jack-keyboard:midi_out "$probe" --benchmark_filter=KeyPress 2> /dev/null | figures)"
    xdotool windowfocus --sync "$keyvora_window" 2> /dev/null || true
    sleep 0.3
    echo "Keyvora       round $round: $(LATENCY_FROM="Keyvora MIDI:out" "$probe" --benchmark_filter=KeyPress 2> /dev/null | figures)"
done

thru=$(jack_lsp 2> /dev/null | grep -E '^Keyvora MIDI In' | head -1 || true)
if [[ -n $thru ]]; then
    echo "== MIDI thru: the probe's note-on into $thru to Keyvora's output (ms)"
    for round in $(seq "$rounds"); do
        echo "Keyvora       round $round: $(LATENCY_FROM="Keyvora MIDI:out" LATENCY_THRU_PORT=$thru "$probe" --benchmark_filter=MidiThru 2> /dev/null | figures)"
    done
else
    echo "== MIDI thru: Keyvora shows no JACK MIDI input port; skipped"
fi
