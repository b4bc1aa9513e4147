// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound controls as data: every slider with its caption, the switches and the three effect-type
// lists (read from XG's catalogue of effect types), with their ranges, start values, defaults and
// messages. The sound model reads these rows and SoundMessages turns a row and a value into bytes; the
// window places the widgets from its own tables, keyed by the same ids.

#include <array>
#include <cstdint>
#include <span>

#include "core/xg/XgEffectTypes.h"

namespace keyvora {

/// The sliders of the sound panel, in table order.
enum class SoundSlider {
    // XG part, effect-block, system and VL parameters (system exclusive)
    VelSenseDepth,
    VelSenseOffset,
    Panpot,
    VariationDry,
    Decay,
    ModulationAmp,
    ModulationPMod,
    ModulationFMod,
    ModulationAMod,
    PitchInitLev,
    PitchAttTime,
    PitchRelLev,
    PitchRelTime,
    VariationReverb,
    VariationChorus,
    Transpose,
    VLPressure,
    VLEmbrouchure,
    VLTonging,
    VLScream,
    VLBreath,
    VLGrowl,
    VLFilterEqDepth,
    // control changes and parameter sequences
    Modulation,
    PortamentoTime,
    Velocity,
    Harmonic,
    Release,
    Attack,
    Bright,
    PortamentoCtrl,
    Reverb,
    Chorus,
    VibRate,
    VibDepth,
    VibDelay,
    // pitch bend and the variation send level
    Pitch,
    VariationTime,
    Count
};

inline constexpr int kSliderCount = static_cast<int>(SoundSlider::Count);

/// Whether a table lists its rows in the order of their ids, so that an id indexes its row.
template <typename Rows>
constexpr bool inIdOrder(const Rows& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<std::size_t>(rows[i].id) != i) return false;
    }
    return true;
}

/// How a slider's value goes out.
enum class SendKind {
    SysEx,             ///< XG parameter change: F0 43 10 4C, address, v + dataOffset, F7
    ControlChange,     ///< controller `number` with v
    VibratoParameter,  ///< 99 = 1, 98 = `number`, 6 = v, then 101 = 127 and 100 = 127
    PitchBend,         ///< the self-centring bend (PitchGlide)
};

/// The message of one slider. For SysEx rows with `partByte` the middle address byte is the current
/// channel at the moment of the change.
struct SliderMessage {
    SendKind kind;
    std::array<std::uint8_t, 3> address{};
    bool partByte = false;
    std::uint8_t number = 0;  ///< controller, or the vibrato parameter's low number
    int dataOffset = 0;       ///< added to the value for the data byte
};

/// How a caption shows the value after a change: the name, " = " and a signed number.
enum class Shown {
    Value,      ///< v
    Centred,    ///< v - 64
    Semitones,  ///< v - 24 (the transpose)
    Pan,        ///< v - 64, and "Rnd" at 0 (random panning)
};

/// One slider with its caption label: range, values, message and caption rule.
struct SliderRow {
    SoundSlider id;
    const char* caption;  ///< the label's plain caption
    int maximum;          ///< the range is 0..maximum
    int initial;          ///< value when the window is created
    int defaultValue;     ///< value a label click and Reset Options restore
    SliderMessage message;
    Shown shown;
    const char* valueName;  ///< the name in front of " = "
    /// The slider shows its controller as a MIDI controller moves it (the message went out already); the
    /// other controller rows send a value of the panel's own (the variation level) or a parameter sequence.
    bool follows = false;
};

namespace sound_rows {
// The messages of the rows.
constexpr SliderMessage part(std::uint8_t low) { return {SendKind::SysEx, {0x08, 0x00, low}, true}; }
constexpr SliderMessage sysEx(std::uint8_t high, std::uint8_t mid, std::uint8_t low, int dataOffset = 0) {
    return {SendKind::SysEx, {high, mid, low}, false, 0, dataOffset};
}
constexpr SliderMessage controller(std::uint8_t number) {
    return {SendKind::ControlChange, {}, false, number};
}
constexpr SliderMessage vibrato(std::uint8_t number) {
    return {SendKind::VibratoParameter, {}, false, number};
}
inline constexpr SliderMessage kBend{SendKind::PitchBend};

/// A row of the family; the caption after a change starts with the plain caption unless valueName says
/// otherwise.
constexpr SliderRow row(SoundSlider id, const char* caption, int initial, int defaultValue,
                        SliderMessage message, Shown shown, int maximum = 127,
                        const char* valueName = nullptr) {
    SliderRow r{id, caption, maximum, initial, defaultValue, message, shown, caption};
    if (valueName != nullptr) r.valueName = valueName;
    return r;
}

/// A row whose slider follows its controller from a MIDI controller.
constexpr SliderRow followed(SliderRow r) {
    r.follows = true;
    return r;
}
}  // namespace sound_rows

/// Every slider of the window, indexed by SoundSlider.
inline constexpr std::array<SliderRow, kSliderCount> kSliderRows = [] {
    using namespace sound_rows;
    using S = SoundSlider;
    using enum Shown;
    return std::array<SliderRow, kSliderCount>{{
        row(S::VelSenseDepth, "Vel Depth", 64, 64, part(0x0C), Centred),
        row(S::VelSenseOffset, "Vel Offset", 64, 64, part(0x0D), Centred),
        row(S::Panpot, "Panpot", 64, 64, part(0x0E), Pan),
        row(S::VariationDry, "Dry", 5, 127, part(0x11), Value),
        row(S::Decay, "Decay", 64, 64, part(0x1B), Centred),
        row(S::ModulationAmp, "Amp Ctrl", 64, 64, part(0x1F), Centred),
        row(S::ModulationPMod, "Pitch Depth", 10, 10, part(0x20), Value),
        row(S::ModulationFMod, "LPF Depth", 5, 0, part(0x21), Value),
        row(S::ModulationAMod, "Amp Depth", 5, 0, part(0x22), Value),
        row(S::PitchInitLev, "Initial Level", 64, 64, part(0x69), Centred),
        row(S::PitchAttTime, "Attack Time", 64, 64, part(0x6A), Centred),
        row(S::PitchRelLev, "Release Level", 64, 64, part(0x6B), Centred),
        row(S::PitchRelTime, "Release Time", 64, 64, part(0x6C), Centred),
        row(S::VariationReverb, "Send To Rvrb", 5, 0, sysEx(0x02, 0x01, 0x58), Value),
        row(S::VariationChorus, "Send To Chrs", 5, 0, sysEx(0x02, 0x01, 0x59), Value),
        // The system transpose: -24..+24 semitones sent as 28..58 hex.
        row(S::Transpose, "Transpose", 24, 24, sysEx(0x00, 0x00, 0x06, 40), Semitones, 48),
        // The VL plug-in's parameters: the same addresses whatever the channel.
        row(S::VLPressure, "Pressure", 64, 64, sysEx(0x09, 0x00, 0x04), Centred),
        row(S::VLEmbrouchure, "Embrouchure", 64, 64, sysEx(0x09, 0x00, 0x06), Centred),
        row(S::VLTonging, "Tonging", 64, 64, sysEx(0x09, 0x00, 0x08), Centred),
        row(S::VLScream, "Scream", 64, 64, sysEx(0x09, 0x00, 0x0A), Centred),
        row(S::VLBreath, "Breath", 64, 64, sysEx(0x09, 0x00, 0x0C), Centred),
        row(S::VLGrowl, "Growl", 64, 64, sysEx(0x09, 0x00, 0x0E), Centred),
        row(S::VLFilterEqDepth, "VL Eq Depth", 64, 64, sysEx(0x08, 0x00, 0x71), Centred),

        followed(row(S::Modulation, "Modulation", 5, 0, controller(1), Value)),
        followed(row(S::PortamentoTime, "Porta.Time", 5, 0, controller(5), Value)),
        // The channel volume.
        followed(row(S::Velocity, "Volume", 127, 100, controller(7), Value)),
        followed(row(S::Harmonic, "Harmonic", 64, 64, controller(71), Centred)),
        followed(row(S::Release, "Release", 64, 64, controller(72), Centred)),
        followed(row(S::Attack, "Attack", 64, 64, controller(73), Centred)),
        followed(row(S::Bright, "Brightness", 64, 64, controller(74), Centred, 127, "Bright")),
        followed(row(S::PortamentoCtrl, "Porta.Ctrl", 5, 0, controller(84), Value)),
        // Reverb and chorus each have their effect-type list between label and slider.
        followed(row(S::Reverb, "Reverb", 5, 40, controller(91), Value)),
        followed(row(S::Chorus, "Chorus", 5, 0, controller(93), Value)),
        row(S::VibRate, "Vibrato Rate", 64, 64, vibrato(8), Centred),
        row(S::VibDepth, "Vibrato Depth", 64, 64, vibrato(9), Centred),
        row(S::VibDelay, "Vibrato Delay", 64, 64, vibrato(10), Centred),

        row(S::Pitch, "Pitch Bend", 64, 64, kBend, Centred),
        // The variation send level of the current channel.
        row(S::VariationTime, "Level", 5, 0, controller(94), Value),
    }};
}();

static_assert(inIdOrder(kSliderRows), "kSliderRows must list the sliders in SoundSlider order");

/// The row of one slider.
constexpr const SliderRow& sliderRow(SoundSlider id) { return kSliderRows[static_cast<std::size_t>(id)]; }

/// The VL plug-in's sliders, in the order the voice browser sets them to 64.
inline constexpr std::array<SoundSlider, 7> kVlSliders{
    SoundSlider::VLPressure, SoundSlider::VLEmbrouchure, SoundSlider::VLTonging,       SoundSlider::VLScream,
    SoundSlider::VLBreath,   SoundSlider::VLGrowl,       SoundSlider::VLFilterEqDepth,
};

/// Whether a slider sets a parameter of the VL plug-in (its label click acts only while it is enabled).
constexpr bool isVlSlider(SoundSlider id) {
    for (SoundSlider vl : kVlSliders) {
        if (vl == id) return true;
    }
    return false;
}

/// The check boxes drawn as toggle buttons: portamento, the three pedals and the variation switch.
enum class SoundSwitch { Portamento, Sustain, Sostenuto, SoftPedal, Variation, Count };

inline constexpr int kSwitchCount = static_cast<int>(SoundSwitch::Count);

/// One switch: initial caption and controller.
struct SwitchRow {
    SoundSwitch id;
    const char* caption;
    std::uint8_t controller;  ///< sent with 127 when on, 0 when off (0: the variation's system exclusive)
    bool follows;             ///< the switch shows its controller as a MIDI controller moves it (on from 64)
};

/// The portamento switch's caption once it has been clicked or followed a controller.
constexpr const char* portamentoCaption(bool on) { return on ? "Portamento On" : "Portamento Off"; }

/// Every switch, indexed by SoundSwitch.
inline constexpr std::array<SwitchRow, kSwitchCount> kSwitchRows{{
    {SoundSwitch::Portamento, "Portamento", 65, true},
    {SoundSwitch::Sustain, "Sustain", 64, true},
    {SoundSwitch::Sostenuto, "Sostenuto", 66, true},
    {SoundSwitch::SoftPedal, "Soft Pedal", 67, true},
    {SoundSwitch::Variation, "Off", 0, false},
}};

static_assert(inIdOrder(kSwitchRows), "kSwitchRows must list the switches in SoundSwitch order");

/// The three effect-type lists.
enum class EffectList { RevType, ChoType, VarType, Count };

inline constexpr int kEffectListCount = static_cast<int>(EffectList::Count);

/// One effect-type list: the low address byte of its type parameter and its entries (XG's catalogue of
/// the block's types, as far as the panel offers them).
struct EffectListRow {
    EffectList id;
    std::uint8_t addressLow;
    std::span<const XgEffectEntry> entries;
};

constexpr EffectListRow effectList(EffectList id, XgBlock block) {
    return {id, xgBlock(block).addressLow, xgBlock(block).panelList()};
}

/// Every effect-type list, indexed by EffectList.
inline constexpr std::array<EffectListRow, kEffectListCount> kEffectListRows{{
    effectList(EffectList::RevType, XgBlock::Reverb),
    effectList(EffectList::ChoType, XgBlock::Chorus),
    effectList(EffectList::VarType, XgBlock::Variation),
}};

static_assert(inIdOrder(kEffectListRows), "kEffectListRows must list the lists in EffectList order");

}  // namespace keyvora
