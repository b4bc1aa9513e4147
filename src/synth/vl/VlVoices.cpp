// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/vl/VlVoices.h"

#include <algorithm>

namespace keyvora {

namespace {

using F = VlFamily;

// One row per voice of the VL list: its model and the model's setting. Voices of one family differ by
// the stiffness of reed or lips (tone), breath noise, how far they are driven (scream), their body
// resonance and their vibrato.
constexpr VlVoiceSpec kVoices[] = {
    // program, bank, family, tone, breath, scream, EQ Hz, EQ dB, vibrato
    {21, 112, F::FreeReed, -0.2f, 0.25f, 0.0f, 1800, 4, 0.15f},   // Org-Squeeze
    {22, 112, F::FreeReed, 0.3f, 0.30f, 0.0f, 2500, 5, 0.05f},    // Org-MouthKey
    {22, 113, F::FreeReed, 0.1f, 0.35f, 0.45f, 1200, 8, 0.10f},   // Org-AmpdHarp
    {22, 114, F::FreeReed, -0.4f, 0.30f, 0.0f, 3000, 3, 0.25f},   // Org-CromHarp
    {24, 112, F::Plucked, -0.3f, 0.02f, 0.0f, 250, 6, 0.0f},      // Gtr-Spanish
    {24, 113, F::Plucked, 0.0f, 0.02f, 0.0f, 400, 5, 0.0f},       // Gtr-Carlos
    {25, 112, F::Plucked, 0.5f, 0.02f, 0.0f, 2500, 4, 0.0f},      // Gtr-YamSteel
    {26, 112, F::Plucked, -0.5f, 0.0f, 0.0f, 700, 6, 0.0f},       // Gtr-JazzGtr
    {26, 113, F::Plucked, -0.2f, 0.0f, 0.0f, 900, 4, 0.1f},       // Gtr-JazzyGtr
    {26, 114, F::Plucked, -0.6f, 0.05f, 0.0f, 500, 5, 0.0f},      // Gtr-WX J Gtr
    {27, 112, F::Plucked, 0.3f, 0.0f, 0.1f, 1500, 5, 0.0f},       // Gtr-Comp Gtr
    {27, 113, F::Plucked, 0.7f, 0.0f, 0.0f, 3500, 3, 0.0f},       // Gtr-Thin Gtr
    {27, 114, F::Plucked, 0.2f, 0.0f, 0.15f, 1100, 7, 0.0f},      // Gtr-L7 Pluck
    {28, 112, F::Plucked, 0.6f, 0.0f, 0.2f, 2000, 6, 0.0f},       // Gtr-FunkyGtr
    {28, 113, F::Plucked, 0.1f, 0.0f, 0.0f, 1600, -6, 0.0f},      // Gtr-WetPluck
    {29, 112, F::Plucked, 0.0f, 0.0f, 0.55f, 1300, 6, 0.1f},      // Gtr-Destiny
    {29, 113, F::Plucked, -0.2f, 0.0f, 0.45f, 900, 8, 0.0f},      // Gtr-Suedhead
    {30, 112, F::Plucked, 0.3f, 0.0f, 0.85f, 1600, 7, 0.15f},     // Gtr-GuitHero
    {30, 113, F::Plucked, 0.1f, 0.0f, 0.7f, 800, 9, 0.0f},        // Gtr-Gonzo
    {30, 114, F::Plucked, -0.1f, 0.0f, 1.0f, 600, 6, 0.0f},       // Gtr-Grunge
    {32, 112, F::Plucked, -0.6f, 0.02f, 0.0f, 120, 8, 0.0f},      // Bass-Upright
    {32, 113, F::Plucked, -0.4f, 0.02f, 0.0f, 180, 6, 0.05f},     // Bass-Birdland
    {32, 114, F::Plucked, -0.8f, 0.0f, 0.0f, 150, 4, 0.0f},       // Bass-DampBass
    {33, 112, F::Plucked, -0.2f, 0.0f, 0.0f, 400, 5, 0.0f},       // Bass-FngrBass
    {33, 113, F::Plucked, 0.0f, 0.0f, 0.1f, 600, 6, 0.0f},        // Bass-Fnground
    {33, 114, F::Plucked, -0.5f, 0.0f, 0.0f, 250, 7, 0.0f},       // Bass-WarmBass
    {33, 115, F::Plucked, -0.3f, 0.0f, 0.0f, 350, 3, 0.0f},       // Bass-SmooBass
    {34, 112, F::Plucked, 0.3f, 0.0f, 0.3f, 800, 6, 0.0f},        // Bass-RockBass
    {34, 113, F::Plucked, 0.1f, 0.0f, 0.1f, 500, 5, 0.0f},        // Bass-YamaBass
    {35, 112, F::Plucked, -0.4f, 0.0f, 0.0f, 300, 8, 0.1f},       // Bass-Fretles
    {35, 113, F::Plucked, -0.2f, 0.0f, 0.05f, 450, 9, 0.15f},     // Bass-Fretles2
    {35, 114, F::Plucked, 0.8f, 0.0f, 0.0f, 2000, 4, 0.0f},       // Bass-FlageoBs
    {36, 112, F::Plucked, 0.7f, 0.0f, 0.1f, 2500, 6, 0.0f},       // Bass-New Slap
    {36, 113, F::Plucked, 0.5f, 0.0f, 0.0f, 1800, 5, 0.0f},       // Bass-ThumBass
    {38, 112, F::Plucked, 0.2f, 0.0f, 0.3f, 900, 6, 0.0f},        // Bass-SimpleBa
    {38, 113, F::Plucked, 0.6f, 0.0f, 0.2f, 1400, 7, 0.0f},       // Bass-ClavBass
    {38, 114, F::Plucked, 0.0f, 0.0f, 0.5f, 700, 8, 0.0f},        // Bass-SuperBas
    {38, 115, F::Plucked, 0.4f, 0.0f, 0.6f, 1200, 12, 0.0f},      // Bass-AcidBas
    {39, 112, F::Plucked, 0.1f, 0.0f, 0.8f, 500, 4, 0.0f},        // Bass-SqrBass
    {39, 113, F::Plucked, -0.3f, 0.0f, 0.4f, 350, 9, 0.0f},       // Bass-MogueBas
    {39, 114, F::Plucked, 0.5f, 0.0f, 0.7f, 1000, 10, 0.0f},      // Bass-TekBass
    {40, 112, F::Bowed, 0.0f, 0.05f, 0.0f, 2800, 4, 0.3f},        // Str-NvViolin
    {40, 113, F::Bowed, -0.2f, 0.05f, 0.0f, 1000, 5, 0.25f},      // Str-C Violin
    {40, 114, F::Bowed, 0.3f, 0.05f, 0.1f, 3500, 6, 0.3f},        // Str-BrtViolin
    {40, 115, F::Bowed, -0.4f, 0.02f, 0.0f, 2000, -8, 0.2f},      // Str-MuteViol
    {41, 112, F::Bowed, 0.2f, 0.05f, 0.05f, 2000, 5, 0.25f},      // Str-BrtViola
    {42, 112, F::Bowed, 0.0f, 0.05f, 0.0f, 600, 5, 0.25f},        // Str-Cello
    {42, 113, F::Bowed, -0.3f, 0.05f, 0.0f, 450, 6, 0.2f},        // Str-Eleanor
    {42, 114, F::Bowed, 0.3f, 0.05f, 0.1f, 900, 4, 0.3f},         // Str-Nu Cello
    {43, 112, F::Bowed, 0.1f, 0.05f, 0.0f, 250, 6, 0.15f},        // Str-Contrair
    {43, 113, F::Bowed, 0.4f, 0.1f, 0.2f, 400, 7, 0.1f},          // Str-DoublBow
    {56, 112, F::Brass, 0.0f, 0.05f, 0.0f, 1500, 4, 0.15f},       // Bras-Trumpet
    {56, 113, F::Brass, 0.25f, 0.08f, 0.15f, 2200, 5, 0.15f},     // Bras-Trumpt2
    {56, 114, F::Brass, -0.35f, 0.08f, 0.0f, 900, 4, 0.2f},       // Bras-FluglHr
    {56, 115, F::Brass, -0.15f, 0.05f, 0.0f, 1200, 5, 0.15f},     // Bras-Cornet
    {57, 112, F::Brass, -0.1f, 0.05f, 0.0f, 700, 5, 0.1f},        // Bras-Trmbone
    {57, 113, F::Brass, -0.4f, 0.05f, 0.0f, 500, 4, 0.1f},        // Bras-Melwbone
    {58, 112, F::Brass, -0.3f, 0.05f, 0.0f, 250, 5, 0.05f},       // Bras-Tuba
    {59, 112, F::Brass, 0.2f, 0.05f, 0.0f, 1800, -9, 0.1f},       // Bras-MuteTp
    {59, 113, F::Brass, 0.3f, 0.05f, 0.1f, 1400, -6, 0.15f},      // Bras-MuteTp2
    {60, 112, F::Brass, -0.5f, 0.05f, 0.0f, 450, 4, 0.1f},        // Bras-Horn
    {60, 113, F::Brass, -0.3f, 0.05f, 0.0f, 600, 6, 0.1f},        // Bras-Horn2
    {60, 114, F::Brass, -0.2f, 0.08f, 0.1f, 800, 7, 0.2f},        // Bras-NuHorne
    {62, 112, F::Brass, 0.3f, 0.0f, 0.5f, 1200, 8, 0.05f},        // Bras-Brassyn
    {64, 112, F::Saxophone, 0.1f, 0.15f, 0.0f, 1800, 4, 0.2f},    // Reed-SoprSax
    {64, 113, F::Saxophone, 0.3f, 0.2f, 0.1f, 2400, 5, 0.25f},    // Reed-NuSopSax
    {64, 114, F::Saxophone, -0.1f, 0.25f, 0.0f, 1400, 6, 0.2f},   // Reed-CvSopSx
    {65, 112, F::Saxophone, 0.0f, 0.2f, 0.0f, 1200, 4, 0.2f},     // Reed-AltoSax
    {65, 113, F::Saxophone, -0.3f, 0.25f, 0.0f, 900, 3, 0.15f},   // Reed-LiteAlto
    {65, 114, F::Saxophone, 0.2f, 0.2f, 0.1f, 1600, 5, 0.25f},    // Reed-NuAltSax
    {65, 115, F::Saxophone, -0.2f, 0.3f, 0.0f, 1000, 5, 0.3f},    // Reed-SweetAlt
    {65, 116, F::Saxophone, 0.4f, 0.15f, 0.3f, 2000, 7, 0.2f},    // Reed-HarpAlto
    {65, 117, F::Saxophone, -0.4f, 0.35f, 0.0f, 2500, -5, 0.1f},  // Reed-GlassAlt
    {66, 112, F::Saxophone, 0.0f, 0.2f, 0.05f, 800, 4, 0.2f},     // Reed-TenrSax
    {66, 113, F::Saxophone, 0.2f, 0.25f, 0.1f, 1100, 5, 0.25f},   // Reed-NuTenrSx
    {66, 114, F::Saxophone, -0.3f, 0.3f, 0.0f, 700, 3, 0.15f},    // Reed-MildTenr
    {66, 115, F::Saxophone, -0.1f, 0.35f, 0.1f, 900, 5, 0.3f},    // Reed-Jazz Sax
    {66, 116, F::Saxophone, 0.1f, 0.4f, 0.2f, 600, 6, 0.25f},     // Reed-TenorSub
    {66, 117, F::Saxophone, 0.3f, 0.2f, 0.15f, 1500, 8, 0.2f},    // Reed-BellMike
    {66, 118, F::Saxophone, -0.4f, 0.3f, 0.0f, 2200, -5, 0.1f},   // Reed-GlasTenr
    {66, 119, F::Saxophone, 0.5f, 0.2f, 0.45f, 1300, 6, 0.15f},   // Reed-FnkyTenr
    {67, 112, F::Saxophone, -0.1f, 0.25f, 0.05f, 500, 5, 0.15f},  // Reed-BariSax
    {68, 112, F::Saxophone, 0.6f, 0.05f, 0.0f, 1400, 7, 0.2f},    // Reed-Oboe
    {68, 113, F::Saxophone, 0.7f, 0.08f, 0.05f, 1800, 6, 0.25f},  // Reed-Oboe2
    {68, 114, F::Saxophone, 0.5f, 0.1f, 0.2f, 1100, 8, 0.15f},    // Reed-Noboe
    {69, 112, F::Saxophone, 0.5f, 0.05f, 0.0f, 900, 6, 0.2f},     // Reed-EngHorn
    {70, 112, F::Saxophone, 0.4f, 0.05f, 0.0f, 450, 6, 0.15f},    // Reed-Bassoon
    {71, 112, F::Clarinet, 0.0f, 0.1f, 0.0f, 1500, 4, 0.05f},     // Reed-Clarint
    {71, 113, F::Clarinet, 0.2f, 0.12f, 0.05f, 2000, 5, 0.1f},    // Reed-Clarint2
    {71, 114, F::Clarinet, 0.5f, 0.1f, 0.3f, 1800, 6, 0.1f},      // Reed-HyperCla
    {71, 115, F::Clarinet, -0.2f, 0.15f, 0.0f, 1200, 5, 0.15f},   // Reed-WX Clari
    {71, 116, F::Clarinet, -0.1f, 0.1f, 0.0f, 500, 6, 0.05f},     // Reed-BassCla
    {72, 112, F::Flute, 0.1f, 0.3f, 0.0f, 3000, 4, 0.2f},         // Pipe-Piccolo
    {72, 113, F::Flute, 0.2f, 0.35f, 0.05f, 3500, 5, 0.25f},      // Pipe-Piccolo2
    {73, 112, F::Flute, 0.0f, 0.3f, 0.0f, 2000, 4, 0.25f},        // Pipe-C Flute
    {73, 113, F::Flute, -0.15f, 0.35f, 0.0f, 1700, 5, 0.3f},      // Pipe-C Flute2
    {73, 114, F::Flute, 0.2f, 0.45f, 0.1f, 2200, 5, 0.3f},        // Pipe-JazFlute
    {73, 115, F::Flute, -0.3f, 0.3f, 0.0f, 1200, 6, 0.15f},       // Pipe-OakFlute
    {73, 116, F::Flute, 0.3f, 0.4f, 0.15f, 2600, 6, 0.25f},       // Pipe-Flutuen
    {73, 117, F::Flute, 0.0f, 0.8f, 0.0f, 2000, 3, 0.2f},         // Pipe-Nz Flute
    {74, 112, F::Flute, -0.2f, 0.15f, 0.0f, 1500, 5, 0.05f},      // Pipe-Recordr
    {75, 112, F::Flute, -0.4f, 0.5f, 0.0f, 1200, 6, 0.1f},        // Pipe-Pan Pipe
    {75, 113, F::Flute, -0.3f, 0.6f, 0.05f, 900, 7, 0.15f},       // Pipe-Andean
    {76, 112, F::Bottle, 0.0f, 0.4f, 0.0f, 800, 5, 0.05f},        // Pipe-BtlFlute
    {76, 113, F::Bottle, 0.3f, 0.5f, 0.0f, 1100, 6, 0.1f},        // Pipe-YamaBotl
    {77, 112, F::Flute, -0.5f, 0.7f, 0.1f, 1000, 6, 0.2f},        // Pipe-Shakuha
    {79, 112, F::Bottle, -0.3f, 0.25f, 0.0f, 1300, 5, 0.1f},      // Pipe-Ocarina
    {80, 112, F::Clarinet, 0.3f, 0.05f, 0.6f, 1500, 5, 0.1f},     // Lead-SqrLead
    {80, 113, F::Clarinet, 0.5f, 0.05f, 0.7f, 2200, 10, 0.1f},    // Lead-ResoSqr
    {81, 112, F::Saxophone, 0.3f, 0.05f, 0.6f, 1600, 6, 0.15f},   // Lead-VintgLd
    {81, 113, F::Brass, 0.4f, 0.0f, 0.8f, 2000, 7, 0.1f},         // Lead-BuzzSaw
    {82, 112, F::Saxophone, 0.5f, 0.1f, 0.5f, 1200, 8, 0.2f},     // Lead-Binaphon
    {83, 112, F::Clarinet, -0.3f, 0.3f, 0.4f, 1000, 4, 0.2f},     // Lead-Softblow
    {84, 112, F::Brass, 0.2f, 0.05f, 0.9f, 900, 9, 0.1f},         // Lead-Mad Tube
    {85, 112, F::Brass, 0.0f, 0.05f, 0.6f, 700, 12, 0.1f},        // Lead-Talk Box
    {90, 112, F::Plucked, 0.5f, 0.0f, 0.5f, 2400, 8, 0.1f},       // Synt-Xynth
    {90, 113, F::Saxophone, 0.2f, 0.05f, 0.55f, 1400, 6, 0.2f},   // Synt-Duality
    {92, 112, F::Brass, 0.3f, 0.0f, 0.7f, 1800, 6, 0.15f},        // Synt-BowedSaw
    {92, 113, F::Brass, 0.5f, 0.05f, 0.8f, 2500, 8, 0.2f},        // Synt-BowLead
    {103, 112, F::Saxophone, 0.4f, 0.1f, 0.7f, 1100, 9, 0.1f},    // Synt-Formula
    {103, 113, F::Clarinet, 0.6f, 0.1f, 0.8f, 3000, 8, 0.3f},     // Synt-Whizzer
    {103, 114, F::Plucked, 0.3f, 0.0f, 0.75f, 800, 10, 0.0f},     // Synt-Macro
    {104, 112, F::Sitar, 0.0f, 0.0f, 0.0f, 1500, 6, 0.0f},        // Ethn-Sitar
    {104, 113, F::Sitar, 0.4f, 0.0f, 0.1f, 2200, 8, 0.05f},       // Ethn-India
    {109, 112, F::Saxophone, 0.7f, 0.1f, 0.2f, 1800, 8, 0.0f},    // Ethn-Chanter
    {109, 113, F::Flute, 0.2f, 0.5f, 0.0f, 1400, 6, 0.2f},        // Ethn-IslePipe
    {110, 112, F::Bowed, 0.5f, 0.05f, 0.15f, 1200, 7, 0.35f},     // Ethn-ViolOutt
    {111, 112, F::FreeReed, 0.5f, 0.2f, 0.1f, 1600, 7, 0.1f},     // Ethn-ThaiReed
    {111, 113, F::Saxophone, 0.6f, 0.15f, 0.25f, 1300, 9, 0.3f},  // Ethn-Eastern
    {114, 112, F::ModalBar, 0.0f, 0.0f, 0.0f, 1000, 4, 0.0f},     // Perc-Mu
    {122, 112, F::Plucked, -0.5f, 0.0f, 0.2f, 700, 12, 0.4f},     // Eff-Waterphn
    {123, 112, F::Brass, 0.6f, 0.1f, 1.0f, 500, 10, 0.3f},        // Eff-Devil
    {124, 112, F::Saxophone, 0.6f, 0.2f, 0.9f, 1500, 8, 0.5f},    // Eff-SpcHorse
    {125, 112, F::Plucked, -0.7f, 0.0f, 0.9f, 300, 12, 0.0f},     // Eff-DinoPerc
    {126, 112, F::Clarinet, 0.7f, 0.2f, 0.9f, 2500, 9, 0.5f},     // Eff-SpaceZoo
    {127, 112, F::Brass, 0.4f, 0.15f, 1.0f, 350, 12, 0.2f},       // Eff-Jason
};

// The last fallback in vlVoice() looks this program up with bank 112, so the table has to keep a
// row for that pair.
constexpr int kAltoSaxProgram = 65;

/// Controllers that move the breath pressure besides a control's own.
constexpr int kModulationWheel = 1;
constexpr int kBreathController = 2;

}  // namespace

// The span refers straight to the constant table, so it stays valid for the whole run and nothing
// is copied.
std::span<const VlVoiceSpec> vlVoices() { return kVoices; }

// One pass over the table collects three candidates, and the best of them wins: the exact row, the
// program's first row, then the first row of the nearest lower program. Bank 0 with program 66
// gives row 66/112. Program 31 has no row and gives 30/112. Program 5 lies below the first row,
// 21, and ends at the alto saxophone. The result is a reference into the constant table, so
// callers may keep it.
const VlVoiceSpec& vlVoice(int bank, int program) {
    const VlVoiceSpec* programFirst = nullptr;
    const VlVoiceSpec* below = nullptr;
    // The search for the nearest lower program relies on the rows being sorted by program: each
    // lower program met replaces the one before, so the last one met is the nearest. A row added
    // out of order could make a farther program win.
    for (const VlVoiceSpec& voice : kVoices) {
        if (voice.program == program) {
            if (voice.bank == bank) return voice;
            // Only the first match is kept, so the order of the banks within a program decides
            // which voice stands in for an unknown bank.
            if (programFirst == nullptr) programFirst = &voice;
        } else if (voice.program < program && (below == nullptr || below->program != voice.program)) {
            below = &voice;  // the first row of the nearest program below
        }
    }
    if (programFirst != nullptr) return *programFirst;
    if (below != nullptr) return *below;
    // Reached only for a program below every row. The second call finds its exact row and returns
    // from the loop, so the recursion goes one level deep.
    return vlVoice(112, kAltoSaxProgram);
}

// Addresses come in pairs from 03 up, the source first and then the depth of the same control. 03
// is the source of Pressure and 04 its depth; 0E gives (14 - 3) / 2 = 5, the depth of Growl. 0F
// would give index 6, which is past the last control.
VlAddress vlAddress(int low) {
    constexpr int kFirstSource = 0x03;
    const int index = (low - kFirstSource) / 2;
    // The test on low itself is needed because integer division rounds towards zero: 02 gives -1 /
    // 2 = 0, which would pass for Pressure. The empty result has kind None but still names
    // Pressure as its control, so callers must look at the kind first.
    if (low < kFirstSource || index >= static_cast<int>(kVlControlCount)) return {};
    const auto kind = (low - kFirstSource) % 2 == 0 ? VlAddress::Kind::Source : VlAddress::Kind::Depth;
    return {kind, static_cast<VlControl>(index)};
}

// After this every slider is at its centre and no controller is assigned, so amount() gives 0 for
// each control, eqDepth() gives 1 and breathDrive() gives 0. The constructor relies on it for the
// same start state.
void VlControls::reset() {
    depth_.fill(64);
    // -1 matches no MIDI controller number, so controller() passes over a control without a
    // source.
    source_.fill(-1);
    sourceValue_.fill(0);
    eqDepth_ = 64;
    breath_ = modulation_ = channelPressure_ = 0;
}

// An address outside the controls changes nothing: its kind is None, and the index worked out
// beforehand is 0, in range but unused.
void VlControls::parameter(int low, int value) {
    const VlAddress address = vlAddress(low);
    const auto index = static_cast<std::size_t>(address.control);
    if (address.kind == VlAddress::Kind::Depth) depth_[index] = value;
    if (address.kind == VlAddress::Kind::Source) {
        // A controller number 0 or above 95 (the mode messages and parameter numbers) assigns none.
        source_[index] = value > 0 && value < 96 ? value : -1;
        // The value held so far came from the previous controller. Clearing it keeps that old
        // position from adding to amount() until the newly assigned controller sends its first
        // value, even when the same number is assigned again.
        sourceValue_[index] = 0;
    }
}

// Breath and modulation are stored for breathDrive() and then still run through the assignments,
// since the set-up may give either of them to a control as well. With controller 2 assigned to
// Growl, a value of 100 sets both breath_ and Growl's source value.
bool VlControls::controller(int number, int value) {
    bool taken = false;
    if (number == kBreathController) {
        breath_ = value;
        taken = true;
    } else if (number == kModulationWheel) {
        modulation_ = value;
        taken = true;
    }
    // The loop does not stop at the first match, because one controller may be the source of
    // several controls and must move them all.
    for (std::size_t i = 0; i < kVlControlCount; ++i) {
        if (source_[i] == number) {
            sourceValue_[i] = value;
            taken = true;
        }
    }
    return taken;
}

// The control indexes the arrays unchecked, so it must be one of the six real controls and not
// Count.
double VlControls::amount(VlControl control) const {
    const auto index = static_cast<std::size_t>(control);
    // Dividing by 64.0 puts 0 at -1 and 64 at exactly 0, while 127 reaches only 63 / 64, about
    // 0.98.
    const double slider = (depth_[index] - 64) / 64.0;
    // The controller can only add to the slider. A depth of 32 gives -0.5, which a controller at
    // 127 lifts to 0.5; a depth of 96 with the same controller would make 1.5 and is held at 1.
    return std::clamp(slider + sourceValue_[index] / 127.0, -1.0, 1.0);
}

// Taking the maximum rather than the sum lets any one of the three reach full drive alone and
// keeps the result within 1. Breath 0, modulation 64 and pressure 100 give 100 / 127, about 0.79.
double VlControls::breathDrive() const { return std::max({breath_, modulation_, channelPressure_}) / 127.0; }

// The pressed key becomes the newest and so the sounding one. Pressing 60 gives Start, then 64
// gives Slur; pressing 60 again gives Slur and leaves 64, 60 in the stack.
VlNoteStack::Change VlNoteStack::press(int key) {
    // This has to be read before remove(): pressing the only held key again empties the stack for
    // a moment, and the note would otherwise count as a new start instead of a slur.
    const bool sounding = count_ > 0;
    // Taking out an earlier entry keeps each key in the stack at most once. It also frees a slot
    // before the test for a full stack, so repeating a held key never pushes out another.
    remove(key);
    if (count_ == kCapacity) {
        // With 16 keys held, the other 15 move down one place and the new key takes the last slot.
        // Copying towards the front is allowed for overlapping ranges. When the dropped key is
        // released later, it is no longer found and release() answers None.
        std::copy(keys_.begin() + 1, keys_.end(), keys_.begin());  // the oldest held key is forgotten
        --count_;
    }
    // MIDI keys 0 to 127 just fit a signed byte; a larger key would not come back from current()
    // unchanged.
    keys_[static_cast<std::size_t>(count_++)] = static_cast<std::int8_t>(key);
    return sounding ? Change::Slur : Change::Start;
}

// With 60 and 64 held, releasing 64 gives Slur back to 60, while releasing 60 gives None and 64
// sounds on. With nothing held current() is -1, so a stray release also gives None.
VlNoteStack::Change VlNoteStack::release(int key) {
    // The comparison must come before remove(), which would already have made another key the
    // current one.
    const bool wasCurrent = current() == key;
    remove(key);
    // The key has left the stack even though the sound does not change, so a later release cannot
    // slur back to a key that is no longer down.
    if (!wasCurrent) return Change::None;
    return count_ > 0 ? Change::Slur : Change::Release;
}

// Only the first count_ entries are searched, as those beyond are leftovers. std::remove closes
// the gap and keeps the order of the rest, on which last-note priority depends. For a key that is
// not held it returns the end, and the count stays as it was.
void VlNoteStack::remove(int key) {
    const auto end = keys_.begin() + count_;
    const auto kept = std::remove(keys_.begin(), end, static_cast<std::int8_t>(key));
    count_ = static_cast<int>(kept - keys_.begin());
}

}  // namespace keyvora
