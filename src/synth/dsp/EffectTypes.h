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

/// What plays an XG effect type: the type (its caption in XG's catalogue of effect types), the family,
/// settings, tap pattern and how long it rings after its input stops (seconds, down to -120 dB).
struct EffectPreset {
    const char* type;
    EffectFamily family;
    std::span<const EffectSetting> settings;
    TapShape taps = TapShape::None;
    float tailSeconds = 0.5f;
};

/// The variation block's types (XgBlock::Variation), a type's index in the catalogue finding its preset.
std::span<const EffectPreset> variationTypes();
/// The chorus block's chorus, celeste and flanger types (XgBlock::Chorus), indexed as the catalogue.
std::span<const EffectPreset> chorusTypes();

}  // namespace keyvora
