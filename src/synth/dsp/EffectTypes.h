// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The XG effect types the built-in synthesizer's variation and chorus blocks play, each with the settings
// of its DSP family at XG's default parameters.

#include <span>

namespace keyvora {

/// The DSP families (one generated class each); a type is a family at its own settings.
enum class EffectFamily {
    DelayLcr,
    DelayLr,
    Echo,
    CrossDelay,
    Karaoke,
    Reflections,
    Modulation,      // one or two voices a side, then the EQ
    ModulationFlat,  // two voices a side, the EQ flat
    ChorusFlat,      // one voice a side, the EQ flat
    Rotary,
    Amplitude,
    Phaser6,
    Phaser5,
    Drive,
    Equaliser,
    AutoWah,
    Thru,  // the input as it is
};

/// One setting of a family: its entry's label and value (milliseconds, hertz, decibels or a share of 1).
struct EffectSetting {
    const char* label;
    float value;
};

/// The tap pattern of a reflection type: how its taps spread and how their level runs.
enum class TapShape { None, Early, Random, Gate, Reverse };

/// An XG effect type: its type number, family, settings, tap pattern and how long it rings after its input
/// stops (seconds, down to -120 dB).
struct EffectPreset {
    int msb;
    int lsb;
    EffectFamily family;
    std::span<const EffectSetting> settings;
    TapShape taps = TapShape::None;
    float tailSeconds = 0.5f;
};

/// The 23 variation types in the order of the variation list, then Thru (40 00), which the list does not
/// offer but a MIDI input may choose.
std::span<const EffectPreset> variationTypes();
/// The 11 chorus, celeste and flanger types in the order of the chorus list.
std::span<const EffectPreset> chorusTypes();

}  // namespace keyvora
