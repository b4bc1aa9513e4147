#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes SONG.MID, Keyvora's demonstration song.

A Standard MIDI File of format 1 with 17 tracks: a tempo track, then one track for each MIDI channel
1 to 16 (channels without a part hold only their name and the end of the track). Division 384 ticks
per quarter note; two zero bytes follow the last chunk. The tune is our own: 17 bars of 4/4 at
96 beats per minute in C major (about 45 seconds), for piano, strings, bass, vibraphone, flute and
drums on channel 10.

Usage: make_song.py [--out FILE]   (default: SONG.MID in the data folder)
"""

import argparse
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
DIVISION = 384
BEAT = DIVISION
BAR = 4 * BEAT
TEMPO_US = 625_000  # 96 beats per minute
BARS = 17

# One chord a bar (two where a bar holds a pair), as (root, chord notes around middle C).
CHORDS = {
    "C": (36, [60, 64, 67]), "Am": (45, [57, 60, 64]), "F": (41, [57, 60, 65]),
    "G": (43, [55, 59, 62]), "Em": (40, [55, 59, 64]), "Dm": (38, [57, 62, 65]),
    "G7": (43, [53, 59, 62]),
}
PROGRESSION = [
    ["C"], ["Am"], ["F"], ["G"], ["C"], ["Em"], ["F", "G"], ["C"],
    ["F"], ["G"], ["Em"], ["Am"], ["Dm"], ["G"], ["C"], ["G7"], ["C"],
]

# Melody as (note, beats), bar by bar; vibraphone for bars 1-8, flute for bars 9-17.
VIBES_TUNE = [
    [(67, 1), (72, 1), (76, 1), (74, 1)],
    [(72, 1.5), (71, 0.5), (69, 2)],
    [(69, 1), (72, 1), (77, 1), (76, 1)],
    [(74, 3), (67, 1)],
    [(67, 1), (72, 1), (76, 1), (79, 1)],
    [(79, 1.5), (77, 0.5), (76, 1), (71, 1)],
    [(72, 1), (69, 1), (71, 1), (74, 1)],
    [(72, 4)],
]
FLUTE_TUNE = [
    [(81, 1), (79, 1), (77, 1), (72, 1)],
    [(74, 1.5), (76, 0.5), (74, 1), (71, 1)],
    [(76, 1), (79, 1), (83, 1), (79, 1)],
    [(81, 3), (76, 1)],
    [(77, 1), (76, 1), (74, 1), (69, 1)],
    [(71, 1), (74, 1), (79, 2)],
    [(76, 1.5), (74, 0.5), (72, 1), (76, 1)],
    [(74, 2), (77, 1), (71, 1)],
    [(72, 4)],
]

KICK, SIDE_STICK, SNARE, CLOSED_HAT, PEDAL_HAT, CRASH = 36, 37, 38, 42, 44, 49


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Track:
    """Events at absolute ticks, written out in time order (note-offs before note-ons at one tick)."""

    def __init__(self, name):
        self.events = []
        self.meta(0, 0x03, name.encode("ascii"))

    def add(self, tick, data, order=1):
        self.events.append((int(tick), order, len(self.events), bytes(data)))

    def meta(self, tick, kind, payload):
        self.add(tick, bytes([0xFF, kind]) + var_len(len(payload)) + payload, order=0)

    def note(self, channel, tick, length, key, velocity):
        self.add(tick, [0x90 | channel, key, velocity], order=2)
        self.add(tick + length, [0x80 | channel, key, 64], order=0)

    def voice(self, channel, program, volume, pan, reverb, chorus=0, bank=True):
        controllers = [(7, volume), (10, pan), (91, reverb), (93, chorus)]
        for controller, value in ([(0, 0), (32, 0)] if bank else []) + controllers:
            self.add(0, [0xB0 | channel, controller, value])
        self.add(0, [0xC0 | channel, program])

    def chunk(self, end_tick):
        body, now = bytearray(), 0
        for tick, _, _, data in sorted(self.events):
            body += var_len(tick - now) + data
            now = tick
        body += var_len(max(end_tick - now, 0)) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + body


def bar_chords(bar):
    """(start tick, length, chord name) of the chords in a bar."""
    names = PROGRESSION[bar]
    span = BAR // len(names)
    return [(bar * BAR + i * span, span, name) for i, name in enumerate(names)]


def tempo_track():
    track = Track("Keyvora demo")
    track.meta(0, 0x58, bytes([4, 2, 24, 8]))
    track.meta(0, 0x51, TEMPO_US.to_bytes(3, "big"))
    return track


def piano(channel):
    track = Track("Piano")
    track.voice(channel, 0, 90, 54, 40)
    for bar in range(BARS):
        for start, span, name in bar_chords(bar):
            notes = CHORDS[name][1]
            if bar == BARS - 1:
                for key in notes + [72]:
                    track.note(channel, start, BAR, key, 70)
                continue
            # a gentle broken chord: low, middle, low, top
            step = span // 4
            for i in range(4):
                key = notes[0] if i % 2 == 0 else notes[1 + (i // 2) % 2]
                track.note(channel, start + i * step, step, key, 62 if i else 72)
    return track


def strings(channel):
    track = Track("Strings")
    track.voice(channel, 48, 70, 74, 70, 30)
    for bar in range(4, BARS):
        for start, span, name in bar_chords(bar):
            for key in CHORDS[name][1]:
                track.note(channel, start, span - 8, key + 12, 58)
    return track


def bass(channel):
    track = Track("Bass")
    track.voice(channel, 33, 100, 64, 20)
    for bar in range(BARS):
        for start, span, name in bar_chords(bar):
            root = CHORDS[name][0]
            if bar == BARS - 1:
                track.note(channel, start, BAR, root, 96)
            elif span == BAR:
                for beat, key in enumerate((root, root, root + 7, root + 12)):
                    track.note(channel, start + beat * BEAT, BEAT - 40, key, 96 if beat % 2 == 0 else 80)
            else:
                track.note(channel, start, BEAT - 40, root, 96)
                track.note(channel, start + BEAT, BEAT - 40, root + 7, 80)
    return track


def melody(channel, name, program, first_bar, tune, volume, reverb):
    track = Track(name)
    track.voice(channel, program, volume, 64, reverb, 20)
    for offset, notes in enumerate(tune):
        tick = (first_bar + offset) * BAR
        for key, beats in notes:
            length = int(beats * BEAT)
            track.note(channel, tick, length - 12, key, 100)
            tick += length
    return track


def drums(channel):
    track = Track("Drums")
    # no bank select: channel 10 is the drum part by default on GM and XG alike
    track.voice(channel, 0, 100, 64, 40, bank=False)
    eighth = BEAT // 2
    for bar in range(BARS):
        start = bar * BAR
        if bar == BARS - 1:
            track.note(channel, start, BEAT, KICK, 110)
            track.note(channel, start, BEAT, CRASH, 100)
            continue
        if bar in (0, 8):
            track.note(channel, start, BEAT, CRASH, 96)
        backbeat = SIDE_STICK if bar < 8 else SNARE
        for beat in range(4):
            track.note(channel, start + beat * BEAT, eighth, KICK if beat % 2 == 0 else backbeat, 100 if beat % 2 == 0 else 84)
        if bar % 4 == 3:
            track.note(channel, start + 3 * BEAT + eighth, eighth, KICK, 80)
        for i in range(8):
            track.note(channel, start + i * eighth, eighth, CLOSED_HAT if bar >= 2 else PEDAL_HAT, 70 if i % 2 == 0 else 52)
    return track


def song():
    parts = {0: piano(0), 1: strings(1), 2: bass(2), 3: melody(3, "Vibraphone", 11, 0, VIBES_TUNE, 96, 50),
             4: melody(4, "Flute", 73, 8, FLUTE_TUNE, 92, 60), 9: drums(9)}
    end = BARS * BAR + 2 * BEAT  # let the last chord ring for two more beats
    tracks = [tempo_track()] + [parts.get(channel) or Track(f"Channel {channel + 1}") for channel in range(16)]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), DIVISION)
    return header + b"".join(track.chunk(end) for track in tracks) + b"\0\0"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=HERE.parent / "SONG.MID")
    args = parser.parse_args()
    data = song()
    args.out.write_bytes(data)
    seconds = (BARS * BAR + 2 * BEAT) / DIVISION * TEMPO_US / 1e6
    print(f"{args.out.name}: {len(data)} bytes, {seconds:.1f} s")


if __name__ == "__main__":
    main()
