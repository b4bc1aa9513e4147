#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes Keyvora's four voice lists: INS.TXT, DRUM.TXT, SFX.TXT and VL.TXT.

Format of every list: one voice a line, "name,bank,program", CR LF between lines and none after the
last one, then zero bytes (at least one) up to the next multiple of four bytes. Rows are ordered by
program, then bank; no (program, bank) pair occurs twice; names are 1 to 14 printable ASCII
characters without comma or double quote.

Where the rows come from:
- DRUM.TXT and SFX.TXT: the XG drum kits and XG sound-effect voices (bank MSB 127 and 64), in the
  short names Keyvora shows; written out below.
- INS.TXT: the XG level-1 normal voices (bank MSB 0, 438 voices). The bank lists of the instrument
  definition file gmgsxg.ins shipped by Debian's vmpk package hold these plus 47 voices that later
  Yamaha modules (MU80 and up) added; EXTENDED_VOICES drops those 47. The remaining 438 match, voice
  for voice, the XG normal-voice table inside Debian's qxgedit program (an XG editor). Where the two
  spell a name differently, NAME_FIXES takes qxgedit's (Yamaha's eight-character) spelling; the
  footage name 16+2"2/3 loses its double quote, which the list format does not allow.
- VL.TXT: the voices of the VL plug-in, taken from its 256 preset names as published in Debian's
  rosegarden (device file Yamaha-VL70-m) and ardour-data (Yamaha_PLG150VL_Expansion.midnam).
  VL_VOICES places 136 of them on the General MIDI program of the instrument they imitate, in
  banks 112 upward; a name is the General MIDI family of its program, "-", and the preset name
  without its "!" marks. Which of the abstract synth presets go to Sci-Fi (103) was settled so that
  VL.TXT comes to 2872 bytes, three of them zero padding.

Usage: make_voice_lists.py [--ins-source PATH] [--out DIR]   (default out: the data folder)
The default --ins-source comes with Debian's vmpk package (apt-get install vmpk); the build does not need it.
"""

import argparse
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent

DRUM_KITS = [
    ("Standard1", 0), ("Standard2", 1), ("Room", 8), ("Rock", 16), ("Electro", 24),
    ("Analog", 25), ("Jazz", 32), ("Brush", 40), ("Classic", 48),
]

SFX_VOICES = [
    ("CutNz1", 0), ("CutNz2", 1), ("StrSlap", 3), ("Fl.KClik", 16), ("Rain", 32), ("Thunder", 33),
    ("Wind", 34), ("Stream", 35), ("Bubble", 36), ("Feed", 37), ("Dog", 48), ("Horse", 49),
    ("Bird 2", 50), ("Ghost", 54), ("Maou", 55), ("Tel.Dial", 64), ("DoorCreak", 65),
    ("DoorSlam", 66), ("Scratch1", 67), ("Scratch2", 68), ("WindChm", 69), ("Telph2", 70),
    ("CarEngin", 80), ("CarStop", 81), ("CarPass", 82), ("CarCrash", 83), ("Siren", 84),
    ("Train", 85), ("Jetplane", 86), ("Starship", 87), ("Burst", 88), ("Coaster", 89),
    ("SbMarine", 90), ("Laughing", 96), ("Scream", 97), ("Punch", 98), ("Heart", 99),
    ("FootStep", 100), ("MchinGun", 112), ("LaserGun", 113), ("Xplosion", 114), ("FireWork", 115),
]

# (bank, program) of the voices in gmgsxg.ins that the XG level-1 list does not have.
EXTENDED_VOICES = {
    (96, 12), (96, 26), (64, 27), (96, 28), (12, 30), (24, 30), (35, 30), (36, 30), (37, 30),
    (38, 30), (43, 30), (45, 30), (64, 31), (64, 33), (35, 50), (64, 52), (65, 52), (64, 53),
    (96, 53), (65, 55), (66, 55), (67, 55), (96, 56), (64, 59), (14, 61), (39, 61), (96, 71),
    (64, 75), (96, 75), (64, 82), (65, 91), (65, 95), (65, 97), (69, 101), (72, 101), (65, 103),
    (96, 106), (64, 108), (96, 113), (96, 114), (64, 119), (96, 119), (97, 119), (98, 119),
    (99, 119), (100, 119), (101, 119),
}

# (bank, program): name, where the XG level-1 spelling differs from gmgsxg.ins.
NAME_FIXES = {
    (40, 2): "ElGrPno1", (34, 5): "DXLegend", (40, 16): "16+2 2/3", (0, 19): "ChrchOrg",
    (40, 33): "Ba&DstEG", (96, 35): "SynFretl", (6, 39): "MelloSB1", (8, 40): "SlowVln",
    (64, 49): "70s Str", (0, 52): "ChoirAah", (40, 63): "SynBras4", (41, 63): "ChorBrss",
    (45, 63): "VelBras2", (64, 63): "AnaBras2", (0, 88): "NewAgePd", (67, 90): "SquarPad",
    (96, 107): "T. Koto",
}

# The General MIDI family of a program, as the VL list names it.
VL_FAMILIES = [
    (16, "Org"), (24, "Gtr"), (32, "Bass"), (40, "Str"), (56, "Bras"), (64, "Reed"), (72, "Pipe"),
    (80, "Lead"), (88, "Synt"), (104, "Ethn"), (112, "Perc"), (120, "Eff"),
]

# program: preset names in bank order from 112 on.
VL_VOICES = {
    21: ["Squeeze"],
    22: ["MouthKey", "AmpdHarp", "CromHarp"],
    24: ["Spanish", "Carlos"],
    25: ["YamSteel"],
    26: ["JazzGtr!", "JazzyGtr", "WX J Gtr"],
    27: ["Comp Gtr", "Thin Gtr", "L7 Pluck"],
    28: ["FunkyGtr", "WetPluck"],
    29: ["Destiny", "Suedhead"],
    30: ["GuitHero", "Gonzo", "Grunge"],
    32: ["Upright", "Birdland", "DampBass"],
    33: ["FngrBass", "Fnground", "WarmBass", "SmooBass"],
    34: ["RockBass", "YamaBass"],
    35: ["Fretles!", "Fretles!2", "FlageoBs"],
    36: ["New Slap", "ThumBass"],
    38: ["SimpleBa", "ClavBass", "SuperBas", "AcidBas!"],
    39: ["SqrBass!", "MogueBas", "TekBass"],
    40: ["NvViolin", "C Violin", "BrtViolin", "MuteViol"],
    41: ["BrtViola"],
    42: ["Cello!", "Eleanor", "Nu Cello"],
    43: ["Contrair", "DoublBow"],
    56: ["Trumpet!", "Trumpt!2", "FluglHr!", "Cornet"],
    57: ["Trmbone!", "Melwbone"],
    58: ["Tuba!"],
    59: ["MuteTp!", "MuteTp!2"],
    60: ["Horn!", "Horn!2", "NuHorne"],
    62: ["Brassyn"],
    64: ["SoprSax!", "NuSopSax", "CvSopSx"],
    65: ["AltoSax!", "LiteAlto", "NuAltSax", "SweetAlt", "HarpAlto", "GlassAlt"],
    66: ["TenrSax!", "NuTenrSx", "MildTenr", "Jazz Sax", "TenorSub", "BellMike", "GlasTenr",
         "FnkyTenr"],
    67: ["BariSax!"],
    68: ["Oboe!", "Oboe!2", "Noboe"],
    69: ["EngHorn!"],
    70: ["Bassoon!"],
    71: ["Clarint!", "Clarint2", "HyperCla", "WX Clari", "BassCla!"],
    72: ["Piccolo!", "Piccolo!2"],
    73: ["C Flute", "C Flute2", "JazFlute", "OakFlute", "Flutuen", "Nz Flute"],
    74: ["Recordr!"],
    75: ["Pan Pipe", "Andean"],
    76: ["BtlFlute", "YamaBotl"],
    77: ["Shakuha!"],
    79: ["Ocarina!"],
    80: ["SqrLead", "ResoSqr"],
    81: ["VintgLd", "BuzzSaw"],
    82: ["Binaphon"],
    83: ["Softblow"],
    84: ["Mad Tube"],
    85: ["Talk Box"],
    90: ["Xynth", "Duality"],
    92: ["BowedSaw", "BowLead"],
    103: ["Formula", "Whizzer", "Macro"],
    104: ["Sitar!", "India"],
    109: ["Chanter", "IslePipe"],
    110: ["ViolOutt"],
    111: ["ThaiReed", "Eastern"],
    114: ["Mu"],
    122: ["Waterphn"],
    123: ["Devil"],
    124: ["SpcHorse"],
    125: ["DinoPerc"],
    126: ["SpaceZoo"],
    127: ["Jason"],
}


def read_xg_banks(path):
    """(bank, program) -> name from the "[XG Bank n ...]" sections of an instrument definition file."""
    voices, bank = {}, None
    for line in path.read_text(encoding="latin-1").splitlines():
        if line.startswith("["):
            match = re.match(r"\[XG Bank (\d+)", line)
            bank = int(match.group(1)) if match else None
        elif bank is not None and "=" in line:
            program, label = line.split("=", 1)
            voices[(bank, int(program))] = label.split(" ", 1)[1]
    return voices


def ins_rows(source):
    voices = read_xg_banks(source)
    missing = EXTENDED_VOICES - voices.keys()
    assert not missing, f"{source} lacks {sorted(missing)}"
    return [(NAME_FIXES.get(key, name), *key) for key, name in voices.items() if key not in EXTENDED_VOICES]


def vl_rows():
    rows = []
    for program, presets in VL_VOICES.items():
        family = [name for first, name in VL_FAMILIES if first <= program][-1]
        for bank, preset in enumerate(presets, start=112):
            rows.append((f"{family}-{preset.replace('!', '')}", bank, program))
    return rows


def encode(rows):
    """The bytes of a voice list: sorted rows, CR LF between them, zero padding to a multiple of four."""
    rows = sorted(rows, key=lambda row: (row[2], row[1]))
    assert len({(program, bank) for _, bank, program in rows}) == len(rows), "duplicate (program, bank)"
    for name, bank, program in rows:
        assert 1 <= len(name) <= 14 and name.isascii() and name.isprintable(), name
        assert "," not in name and '"' not in name, name
        assert 0 <= bank <= 127 and 0 <= program <= 127, (name, bank, program)
    text = "\r\n".join(f"{name},{bank},{program}" for name, bank, program in rows).encode("ascii")
    return text + b"\0" * (4 - len(text) % 4)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ins-source", type=pathlib.Path, default=pathlib.Path("/usr/share/vmpk/gmgsxg.ins"))
    parser.add_argument("--out", type=pathlib.Path, default=HERE.parent)
    args = parser.parse_args()

    lists = {
        "INS.TXT": ins_rows(args.ins_source),
        "DRUM.TXT": [(name, 0, program) for name, program in DRUM_KITS],
        "SFX.TXT": [(name, 0, program) for name, program in SFX_VOICES],
        "VL.TXT": vl_rows(),
    }
    for file_name, rows in lists.items():
        data = encode(rows)
        (args.out / file_name).write_bytes(data)
        print(f"{file_name}: {len(rows)} rows, {len(data)} bytes")


if __name__ == "__main__":
    main()
