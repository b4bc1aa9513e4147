#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures, side by side in one run, what a player waits for and what Keyvora costs while nothing plays,
# beside the virtual piano VMPK and the JACK keyboard jack-keyboard:
#   1. start to a playable window (five runs each): Keyvora on its built-in synthesizer ("MIDI Mapper"),
#      Keyvora on a port, VMPK on FluidSynth;
#   2. resident memory (RssAnon + RssFile) of Keyvora on a port, on the built-in synthesizer, after
#      switching from the built-in synthesizer to a port, and of VMPK;
#   3. idle CPU with nothing sounding (utime + stime over 10 s, as a share of one core);
#   4. key press to note-on at a JACK MIDI client, Keyvora and jack-keyboard, and MIDI thru;
#   5. key press to the first audible sample at the built-in synthesizer's JACK audio output.
# Starts its own Xvfb display, session bus and JACK server (dummy driver, 256 frames at 48 kHz), MIDI
# receivers, the programs, and runs build/release/bench/bench_play_latency against each in turn. Everything
# it starts runs in folders of its own (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR) and ends with the
# script.
#
#   bench/latency/run.sh [build folder]      (default: build/release; build it with -DKEYVORA_BENCH=ON)
#   ROUNDS=3 PRESSES=60 SOUND_PRESSES=30 STARTS=5 IDLE_SECONDS=10 bench/latency/run.sh
#   LATENCY_THRESHOLD=0.001 (the level of an audible sample) SYNTH_OUT=Keyvora:left bench/latency/run.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
probe=$build/bench/bench_play_latency
keyvora=$build/src/app/keyvora
rounds=${ROUNDS:-3}
presses=${PRESSES:-60}
sound_presses=${SOUND_PRESSES:-30}
starts=${STARTS:-5}
idle_seconds=${IDLE_SECONDS:-10}
# The "splash timer and start-up pauses" figure that any start takes at least.
mandated_ms=850
for program in "$probe" "$keyvora"; do
    [[ -x $program ]] || { echo "missing $program: build $build with -DKEYVORA_BENCH=ON" >&2; exit 1; }
done
for tool in Xvfb dbus-daemon jackd jack_lsp jack_midi_dump jack-keyboard xdotool vmpk; do
    command -v "$tool" > /dev/null || { echo "missing $tool (scripts/packages.txt)" >&2; exit 1; }
done
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2

work=$(mktemp -d)
pids=()
probe_pid=
finish() {
    # The probe first: a program it started ends with it.
    [[ -z $probe_pid ]] || kill "$probe_pid" 2> /dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

display=:$((90 + RANDOM % 100))
export DISPLAY=$display
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
# A session bus, as a desktop session has: Qt programs reach it for accessibility as they start. Without
# one, the first Qt program on the display starts a bus itself (X11 autolaunch) and that start pays for it,
# which would be Keyvora's first start and never a peer's.
mapfile -t bus < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=${bus[0]}
pids+=("${bus[1]}")
export JACK_DEFAULT_SERVER=keyvora-latency-$$ JACK_NO_START_SERVER=1
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done

# The programs in folders of their own, so that the user's own settings and a Keyvora the user runs are
# left alone. Keyvora keeps no output device between runs: at start it opens the last output whose name
# begins with "Yamaha", else "MIDI Mapper" (its built-in synthesizer). Which receivers run chooses it.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
# VMPK as it comes, and VMPK playing through FluidSynth on JACK with Keyvora's default SoundFont: the
# first has no output that sounds here (its default synthesizer needs PulseAudio), so its start is timed
# to its window; the second's to its first sound.
vmpk_plain=$work/vmpk-plain
vmpk_synth=$work/vmpk-synth
mkdir -p "$vmpk_plain" "$vmpk_synth/vmpk.sourceforge.net"
cat > "$vmpk_synth/vmpk.sourceforge.net/VMPK.conf" << EOF
[Connections]
OutputDriver=FluidSynth
OutPort=FluidSynth
InEnabled=false
ThruEnabled=false

[FluidSynth]
AudioDriver=jack
InstrumentsDefinition=$soundfont
EOF

synth_out=${SYNTH_OUT:-Keyvora:left}  # the built-in synthesizer's JACK audio output
vmpk_out=fluidsynth:left   # VMPK's FluidSynth output
vmpk_click=30,175          # a white key of VMPK's window at the top left

window_of() {  # the X window of a program's main window, by its title
    for _ in $(seq 100); do
        local id
        id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | tail -1) && [[ -n $id ]] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "no window named $1" >&2
    exit 1
}

wait_for_port() {  # a JACK port by its full name
    for _ in $(seq 100); do
        jack_lsp 2> /dev/null | grep -qxF "$1" && return
        sleep 0.1
    done
    echo "no JACK port $1" >&2
    exit 1
}

launch() {  # starts a program in the background; its pid in $launched
    "$@" > "$work/$(basename "$1").log" 2>&1 &
    launched=$!
    pids+=("$launched")
}

stop() {  # ends a program launch started
    kill "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}

receiver() {  # a JACK MIDI receiver of that name; its pid in $launched
    jack_midi_dump "$1" > /dev/null 2>&1 &
    launched=$!
    pids+=("$launched")
    wait_for_port "$1:input"
}

figures() {  # the counters (and label) of one benchmark line
    grep -E "^BM_" | sed -E 's/^BM_[^ ]+ +[0-9.]+ ms +[0-9.]+ ms +1 +//; s/ +/ /g'
}

run_probe() {  # one benchmark of the probe, then its settings (NAME=value ...); its figures in $probe_line
    local filter=$1
    shift
    # In the background, so that an interrupted run ends at once (the trap runs during wait, not during a
    # command in the foreground).
    env "$@" "$probe" --benchmark_filter="$filter" > "$work/probe.out" 2> /dev/null &
    probe_pid=$!
    wait "$probe_pid" || true
    probe_pid=
    probe_line=$(figures < "$work/probe.out" || true)
}

latencies() {  # the figures of a timed benchmark line, short: p50 p90 p99 max (ms), the receiving cycle's p90
    awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } }
         END { if (!("samples" in v)) { print "none"; exit }
               printf "p50 %5.2f  p90 %5.2f  p99 %5.2f  max %5.2f  seen_p90 %5.2f  n %d", v["median_ms"],
                      v["p90_ms"], v["p99_ms"], v["max_ms"], v["seen_p90_ms"], v["samples"]
               if (v["missed"] > 0) printf "  missed %d", v["missed"]
               if (v["noisy"] > 0) printf "  noisy %d", v["noisy"]
               printf "\n" }'
}

resident() {  # RssAnon + RssFile of a process, MiB
    awk '/^(RssAnon|RssFile):/ { kb += $2 } END { printf "%.1f", kb / 1024 }' "/proc/$1/status"
}

libraries() {  # how many shared libraries a process maps, and whether FluidSynth is one of them
    awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u |
        awk '/libfluidsynth/ { fluid = "yes" } END { printf "%d shared libraries, FluidSynth %s", NR, fluid ? fluid : "no" }'
}

cpu_ticks() {  # utime + stime of a process (all its threads), in clock ticks
    sed -E 's/^.*\) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

idle_cpu() {  # a process's CPU time over idle_seconds, as % of one core
    local hz ticks0 ticks1 t0 t1
    hz=$(getconf CLK_TCK)
    ticks0=$(cpu_ticks "$1")
    t0=$(date +%s.%N)
    sleep "$idle_seconds"
    ticks1=$(cpu_ticks "$1")
    t1=$(date +%s.%N)
    awk -v a="$ticks0" -v b="$ticks1" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
        'BEGIN { printf "%.2f", 100 * (b - a) / hz / (t1 - t0) }'
}

rest_costs() {  # "resident-MiB idle-CPU-%" of a started program once it has settled
    sleep 2
    echo "$(resident "$1") $(idle_cpu "$1")"
}

start_runs() {  # label, then the probe's settings; one line with each run and, for Keyvora, beyond 0.85 s
    local label=$1 runs
    shift
    run_probe StartToPlayable LATENCY_STARTS="$starts" "$@"
    runs=$(sed -nE 's/.*runs_ms ([0-9 ]*) missed.*/\1/p' <<< "$probe_line")
    printf '%-34s %s ms%s\n' "$label" "${runs:-none}" \
        "$(sed -nE 's/.*( missed [1-9][0-9]*).*/;\1/p' <<< "$probe_line")"
    if [[ $label == Keyvora* && -n $runs ]]; then
        printf '%-34s %s ms\n' "  beyond ${mandated_ms} ms" \
            "$(for run in $runs; do printf '%d ' $((run - mandated_ms)); done | sed 's/ $//')"
    fi
}

keyvora_title='^Keyvora$'
out=$work/out
mkdir -p "$out"

echo "-- the built-in synthesizer (no receiver named Yamaha; 'Port Dump' to switch to)" >&2
receiver "Port Dump"
start_runs "Keyvora, built-in synthesizer" LATENCY_AUDIO_FROM="$synth_out" \
    LATENCY_START_CMD="exec '$keyvora'" >> "$out/start"

launch "$keyvora"
synth_pid=$launched
synth_window=$(window_of "$keyvora_title")
wait_for_port "$synth_out"
read -r synth_rss synth_cpu <<< "$(rest_costs "$synth_pid")"
synth_libraries=$(libraries "$synth_pid")
# Computer-keyboard play on (F4), then the key presses timed at the synthesizer's output.
xdotool windowfocus --sync "$synth_window" 2> /dev/null || true
xdotool key F4
sleep 0.3
run_probe KeyPressToSound LATENCY_PRESSES="$sound_presses" LATENCY_AUDIO_FROM="$synth_out"
sound_line=$(latencies <<< "$probe_line")
played_rss=$(resident "$synth_pid")
# "MIDI Device" menu, its second item ("Port Dump"): the menu has no access key, "MIDI Input" next to it
# has, and the arrow keys walk across and down the menu bar.
xdotool key F4
xdotool windowfocus --sync "$synth_window" 2> /dev/null || true
xdotool key alt+i
sleep 0.3
xdotool key Left
sleep 0.3
xdotool key Down Return
sleep 2
switched_rss=$(resident "$synth_pid")
if jack_lsp -c 2> /dev/null | grep -A1 -xF "Port Dump:input" | grep -q Keyvora; then
    switched_note=""
else
    switched_note=" (the switch did not reach 'Port Dump')"
fi
stop "$synth_pid"

echo "-- a port ('Yamaha XG Dump')" >&2
receiver "Yamaha XG Dump"
start_runs "Keyvora, port" LATENCY_FROM="Keyvora MIDI:out" LATENCY_START_CMD="exec '$keyvora'" >> "$out/start"
launch "$keyvora"
port_pid=$launched
window_of "$keyvora_title" > /dev/null
read -r port_rss port_cpu <<< "$(rest_costs "$port_pid")"
port_libraries=$(libraries "$port_pid")
stop "$port_pid"

echo "-- VMPK" >&2
start_runs "VMPK, FluidSynth (FluidR3_GM)" LATENCY_AUDIO_FROM="$vmpk_out" LATENCY_CLICK="$vmpk_click" \
    LATENCY_START_CMD="XDG_CONFIG_HOME='$vmpk_synth' exec vmpk" >> "$out/start"
start_runs "VMPK as it comes, window shown" LATENCY_WINDOW="Virtual MIDI Piano Keyboard" \
    LATENCY_START_CMD="XDG_CONFIG_HOME='$vmpk_plain' exec vmpk" >> "$out/start"
XDG_CONFIG_HOME=$vmpk_plain launch vmpk
vmpk_pid=$launched
window_of '^Virtual MIDI Piano Keyboard' > /dev/null
read -r vmpk_rss vmpk_cpu <<< "$(rest_costs "$vmpk_pid")"
stop "$vmpk_pid"
XDG_CONFIG_HOME=$vmpk_synth launch vmpk
vmpk_synth_pid=$launched
window_of '^Virtual MIDI Piano Keyboard' > /dev/null
wait_for_port "$vmpk_out"
sleep 2
vmpk_synth_rss=$(resident "$vmpk_synth_pid")
stop "$vmpk_synth_pid"

echo "-- key press to note-on" >&2
launch jack-keyboard
jk_window=$(window_of '^jack-keyboard')
# Keyvora takes jack-keyboard as its MIDI source, so that its JACK MIDI input port exists; the thru
# measurement connects the probe to that port as well.
launch "$keyvora" --midi-in jack-keyboard
keyvora_window=$(window_of "$keyvora_title")
xdotool windowmove "$jk_window" 0 600
sleep 1
# Computer-keyboard play on (F4), in Keyvora's window.
xdotool windowfocus --sync "$keyvora_window" 2> /dev/null || true
xdotool key F4
sleep 0.3
keyvora_p90s=()
for round in $(seq "$rounds"); do
    xdotool windowfocus --sync "$jk_window" 2> /dev/null || true
    sleep 0.3
    run_probe KeyPressToNoteOn LATENCY_PRESSES="$presses" LATENCY_FROM=jack-keyboard:midi_out
    echo "jack-keyboard round $round: $(latencies <<< "$probe_line")" >> "$out/keys"
    xdotool windowfocus --sync "$keyvora_window" 2> /dev/null || true
    sleep 0.3
    run_probe KeyPressToNoteOn LATENCY_PRESSES="$presses" LATENCY_FROM="Keyvora MIDI:out"
    echo "Keyvora       round $round: $(latencies <<< "$probe_line")" >> "$out/keys"
    keyvora_p90s+=("$(grep -oE '(^| )p90_ms=[0-9.]+' <<< "$probe_line" | cut -d= -f2 || true)")
done
thru=$(jack_lsp 2> /dev/null | grep -E '^Keyvora MIDI In' | head -1 || true)
if [[ -n $thru ]]; then
    echo "MIDI thru, the probe's note-on into $thru to Keyvora's output:" >> "$out/keys"
    for round in $(seq "$rounds"); do
        run_probe MidiThru LATENCY_PRESSES="$presses" LATENCY_FROM="Keyvora MIDI:out" LATENCY_THRU_PORT="$thru"
        echo "Keyvora       round $round: $(latencies <<< "$probe_line")" >> "$out/keys"
    done
else
    echo "MIDI thru: Keyvora shows no JACK MIDI input port; skipped" >> "$out/keys"
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
period_ms=$(awk 'BEGIN { printf "%.2f", 256 * 1000 / 48000 }')
midi_p90=$(printf '%s\n' "${keyvora_p90s[@]}" | grep -E '^[0-9.]+$' | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", v[int((NR + 1) / 2)] }')

echo "== 1. Start to a playable window, each of $starts runs (the probe clicks an on-screen key until it plays)"
cat "$out/start"
echo "== 2. Resident memory, RssAnon + RssFile (MiB; ratio to VMPK as it comes; Keyvora's default" \
    "SoundFont is $(basename "$soundfont"))"
printf '%-34s %7s MiB  %5sx\n' \
    "Keyvora, port" "$port_rss" "$(ratio "$port_rss" "$vmpk_rss")" \
    "Keyvora, built-in synthesizer" "$synth_rss" "$(ratio "$synth_rss" "$vmpk_rss")" \
    "  after $sound_presses notes" "$played_rss" "$(ratio "$played_rss" "$vmpk_rss")" \
    "  then switched to a port" "$switched_rss" "$(ratio "$switched_rss" "$vmpk_rss")" \
    "VMPK as it comes" "$vmpk_rss" "1.00" \
    "VMPK, FluidSynth (FluidR3_GM)" "$vmpk_synth_rss" "$(ratio "$vmpk_synth_rss" "$vmpk_rss")"
[[ -z $switched_note ]] || echo "$switched_note"
echo "Keyvora maps on a port: $port_libraries; on the built-in synthesizer: $synth_libraries"
echo "== 3. Idle CPU, nothing sounding, over ${idle_seconds} s (% of one core; clock ticks of $(getconf CLK_TCK) Hz)"
printf '%-34s %6s %%\n' "Keyvora, port" "$port_cpu" "Keyvora, built-in synthesizer" "$synth_cpu" \
    "VMPK as it comes" "$vmpk_cpu"
echo "== 4. Key press to note-on at a JACK client, $presses presses a round (ms on JACK's clock; seen_p90: when" \
    "the receiving client's cycle ran; one period is $period_ms ms)"
cat "$out/keys"
echo "== 5. Key press to the first audible sample at $synth_out, $sound_presses presses (ms)"
echo "Keyvora, built-in synthesizer: ${sound_line:-none}"
echo "  (a frame is audible above |sample| ${LATENCY_THRESHOLD:-0.001}; each press after 100 ms of silence)"
echo "MIDI path p90 (median of the Keyvora rounds) ${midi_p90:-?} + one period $period_ms =" \
    "$(awk -v a="${midi_p90:-0}" -v b="$period_ms" 'BEGIN { printf "%.2f", a + b }') ms"
