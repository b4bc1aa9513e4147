// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound controls as data: every slider with its caption label, the switches, the three effect-type
// lists and the coloured group frames. One loop creates the widgets from these tables; the sound
// behaviour reads the same rows.

#include <array>
#include <cstdint>
#include <span>

#include "core/layout/Twips.h"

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

/// Height of a caption label and of a slider, in twips.
inline constexpr int kSliderLabelHeight = 210;
inline constexpr int kSliderHeight = 195;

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

/// One slider with its caption label: names, range, values, message, caption rule and place (twips).
struct SliderRow {
    SoundSlider id;
    const char* name;       ///< the slider's name
    const char* labelName;  ///< its caption label's name
    const char* caption;    ///< the label's plain caption
    int maximum;            ///< the range is 0..maximum
    int initial;            ///< value when the window is created
    int defaultValue;       ///< value a label click and Reset Options restore
    SliderMessage message;
    Shown shown;
    const char* valueName;  ///< the name in front of " = "
    int left;
    int labelTop;
    int sliderTop;
    int width;  ///< of both the label and the slider
};

namespace sound_layout {
// Columns of the left and right groups, and the two rows under the voice list.
inline constexpr int kLeftColumn = 90;
inline constexpr int kRightColumn = 10605;
inline constexpr int kWide = 1215;
inline constexpr int kNarrow = 1155;
inline constexpr std::array<int, 7> kRowColumns{1440, 2700, 4020, 5340, 6660, 7980, 9300};
inline constexpr int kPartRowLabels = 4935;
inline constexpr int kVlRowLabels = 5415;

/// Where a label and its slider stand: the slider right under its label unless sliderTop is given.
struct Place {
    int left;
    int labelTop;
    int width = kWide;
    int sliderTop = 0;
};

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
constexpr SliderRow row(SoundSlider id, const char* name, const char* label, const char* caption, int initial,
                        int defaultValue, SliderMessage message, Shown shown, Place place, int maximum = 127,
                        const char* valueName = nullptr) {
    return {id,
            name,
            label,
            caption,
            maximum,
            initial,
            defaultValue,
            message,
            shown,
            valueName != nullptr ? valueName : caption,
            place.left,
            place.labelTop,
            place.sliderTop != 0 ? place.sliderTop : place.labelTop + kSliderLabelHeight,
            place.width};
}
}  // namespace sound_layout

/// Every slider of the window, indexed by SoundSlider.
inline constexpr std::array<SliderRow, kSliderCount> kSliderRows = [] {
    using namespace sound_layout;
    using S = SoundSlider;
    using enum Shown;
    const auto& c = kRowColumns;
    return std::array<SliderRow, kSliderCount>{{
        row(S::VelSenseDepth, "VelSenseDepth", "Label19", "Vel Depth", 64, 64, part(0x0C), Centred,
            {kLeftColumn, 6885}),
        row(S::VelSenseOffset, "VelSenseOffset", "Label20", "Vel Offset", 64, 64, part(0x0D), Centred,
            {kLeftColumn, 7335}),
        row(S::Panpot, "Panpot", "Label17", "Panpot", 64, 64, part(0x0E), Pan, {c[0], 6375, kNarrow}),
        row(S::VariationDry, "VariationDry", "Label32", "Dry", 5, 127, part(0x11), Value,
            {kLeftColumn, 3630}),
        row(S::Decay, "Decay", "Label31", "Decay", 64, 64, part(0x1B), Centred, {c[3], kPartRowLabels}),
        row(S::ModulationAmp, "ModulationAmp", "Label27", "Amp Ctrl", 64, 64, part(0x1F), Centred,
            {kRightColumn, 540}),
        row(S::ModulationPMod, "ModulationPMod", "Label28", "Pitch Depth", 10, 10, part(0x20), Value,
            {kRightColumn, 990}),
        row(S::ModulationFMod, "ModulationFMod", "Label29", "LPF Depth", 5, 0, part(0x21), Value,
            {kRightColumn, 1440}),
        row(S::ModulationAMod, "ModulationAMod", "Label30", "Amp Depth", 5, 0, part(0x22), Value,
            {kRightColumn, 1890}),
        row(S::PitchInitLev, "PitchInitLev", "Label35", "Initial Level", 64, 64, part(0x69), Centred,
            {kLeftColumn, 4965}),
        row(S::PitchAttTime, "PitchAttTime", "Label36", "Attack Time", 64, 64, part(0x6A), Centred,
            {kLeftColumn, 5415}),
        row(S::PitchRelLev, "PitchRelLev", "Label37", "Release Level", 64, 64, part(0x6B), Centred,
            {kLeftColumn, 5865}),
        row(S::PitchRelTime, "PitchRelTime", "Label38", "Release Time", 64, 64, part(0x6C), Centred,
            {kLeftColumn, 6315}),
        row(S::VariationReverb, "VariationReverb", "Label33", "Send To Rvrb", 5, 0, sysEx(0x02, 0x01, 0x58),
            Value, {kLeftColumn, 2730}),
        row(S::VariationChorus, "VariationChorus", "Label34", "Send To Chrs", 5, 0, sysEx(0x02, 0x01, 0x59),
            Value, {kLeftColumn, 3180}),
        // The system transpose: -24..+24 semitones sent as 28..58 hex.
        row(S::Transpose, "Transpose", "Label14", "Transpose", 24, 24, sysEx(0x00, 0x00, 0x06, 40), Semitones,
            {c[1], kPartRowLabels}, 48),
        // The VL plug-in's parameters: the same addresses whatever the channel.
        row(S::VLPressure, "VLPressure", "Label18", "Pressure", 64, 64, sysEx(0x09, 0x00, 0x04), Centred,
            {c[1], kVlRowLabels}),
        row(S::VLEmbrouchure, "VLEmbrouchure", "Label25", "Embrouchure", 64, 64, sysEx(0x09, 0x00, 0x06),
            Centred, {c[2], kVlRowLabels}),
        row(S::VLTonging, "VLTonging", "Label24", "Tonging", 64, 64, sysEx(0x09, 0x00, 0x08), Centred,
            {c[3], kVlRowLabels}),
        row(S::VLScream, "VLScream", "Label23", "Scream", 64, 64, sysEx(0x09, 0x00, 0x0A), Centred,
            {c[4], kVlRowLabels}),
        row(S::VLBreath, "VLBreath", "Label22", "Breath", 64, 64, sysEx(0x09, 0x00, 0x0C), Centred,
            {c[5], kVlRowLabels}),
        row(S::VLGrowl, "VLGrowl", "Label21", "Growl", 64, 64, sysEx(0x09, 0x00, 0x0E), Centred,
            {c[6], kVlRowLabels}),
        row(S::VLFilterEqDepth, "VLFilterEqDepth", "Label26", "VL Eq Depth", 64, 64, sysEx(0x08, 0x00, 0x71),
            Centred, {c[0], kVlRowLabels, kNarrow}),

        row(S::Modulation, "Modulation", "Label9", "Modulation", 5, 0, controller(1), Value,
            {kRightColumn, 90}),
        row(S::PortamentoTime, "PortamentoTime", "Label16", "Porta.Time", 5, 0, controller(5), Value,
            {kRightColumn, 3990}),
        // The channel volume.
        row(S::Velocity, "Velocity", "Label8", "Volume", 127, 100, controller(7), Value,
            {c[0], kPartRowLabels, kNarrow}),
        row(S::Harmonic, "Harmonic", "Label7", "Harmonic", 64, 64, controller(71), Centred,
            {c[6], kPartRowLabels}),
        row(S::Release, "Release", "Label5", "Release", 64, 64, controller(72), Centred,
            {c[4], kPartRowLabels}),
        row(S::Attack, "Attack", "Label4", "Attack", 64, 64, controller(73), Centred, {c[2], kPartRowLabels}),
        row(S::Bright, "Bright", "Label6", "Brightness", 64, 64, controller(74), Centred,
            {c[5], kPartRowLabels}, 127, "Bright"),
        row(S::PortamentoCtrl, "PortamentoCtrl", "Label15", "Porta.Ctrl", 5, 0, controller(84), Value,
            {kRightColumn, 4440}),
        // Reverb and chorus each have their effect-type list between label and slider.
        row(S::Reverb, "Reverb", "Label11", "Reverb", 5, 40, controller(91), Value,
            {kLeftColumn, 675, kWide, 1215}),
        row(S::Chorus, "Chorus", "Label12", "Chorus", 5, 0, controller(93), Value,
            {kLeftColumn, 1485, kWide, 2025}),
        row(S::VibRate, "VibRate", "Label1", "Vibrato Rate", 64, 64, vibrato(8), Centred,
            {kRightColumn, 2520}),
        row(S::VibDepth, "VibDepth", "Label2", "Vibrato Depth", 64, 64, vibrato(9), Centred,
            {kRightColumn, 2970}),
        row(S::VibDelay, "VibDelay", "Label3", "Vibrato Delay", 64, 64, vibrato(10), Centred,
            {kRightColumn, 3420}),

        row(S::Pitch, "Pitch", "Label10", "Pitch Bend", 64, 64, kBend, Centred, {kRightColumn, 5415}),
        // The variation send level of the current channel.
        row(S::VariationTime, "VariationTime", "Label39", "Level", 5, 0, controller(94), Value,
            {kLeftColumn, 4080}),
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

/// One switch: name, initial caption and place (twips).
struct SwitchRow {
    SoundSwitch id;
    const char* name;
    const char* caption;
    TwipsRect rect;
    std::uint8_t controller;  ///< sent with 127 when on, 0 when off (0: the variation's system exclusive)
};

/// The portamento switch's caption once it has been clicked or followed a controller.
constexpr const char* portamentoCaption(bool on) { return on ? "Portamento On" : "Portamento Off"; }

/// Every switch, indexed by SoundSwitch.
inline constexpr std::array<SwitchRow, kSwitchCount> kSwitchRows{{
    {SoundSwitch::Portamento, "Portamento", "Portamento", {10605, 4920, 1215, 300}, 65},
    {SoundSwitch::Sustain, "Sustain", "Sustain", {3690, 5925, 855, 255}, 64},
    {SoundSwitch::Sostenuto, "Sostenuto", "Sostenuto", {3690, 6225, 855, 255}, 66},
    {SoundSwitch::SoftPedal, "SoftPedal", "Soft Pedal", {3690, 6525, 855, 255}, 67},
    {SoundSwitch::Variation, "Variation", "Off", {90, 4560, 1215, 285}, 0},
}};

static_assert(inIdOrder(kSwitchRows), "kSwitchRows must list the switches in SoundSwitch order");

/// One entry of an effect-type list: its caption and the two type bytes sent for it.
struct EffectType {
    const char* caption;
    std::uint8_t high;
    std::uint8_t low;
};

inline constexpr std::array<EffectType, 11> kReverbTypes{{
    {"Hall 1", 0x01, 0x00},
    {"Hall 2", 0x01, 0x01},
    {"Room 1", 0x02, 0x00},
    {"Room 2", 0x02, 0x01},
    {"Room 3", 0x02, 0x02},
    {"Stage 1", 0x03, 0x00},
    {"Stage 2", 0x03, 0x01},
    {"Plate", 0x04, 0x00},
    {"White Room", 0x10, 0x00},
    {"Tunnel", 0x11, 0x00},
    {"Basement", 0x13, 0x00},
}};

inline constexpr std::array<EffectType, 11> kChorusTypes{{
    {"Chorus 1", 0x41, 0x00},
    {"Chorus 2", 0x41, 0x01},
    {"Chorus 3", 0x41, 0x02},
    {"Chorus 4", 0x41, 0x08},
    {"Celeste 1", 0x42, 0x00},
    {"Celeste 2", 0x42, 0x01},
    {"Celeste 3", 0x42, 0x02},
    {"Celeste 4", 0x42, 0x08},
    {"Flanger 1", 0x43, 0x00},
    {"Flanger 2", 0x43, 0x01},
    {"Flanger 3", 0x43, 0x08},
}};

inline constexpr std::array<EffectType, 23> kVariationTypes{{
    {"Delay LCR", 0x05, 0x00},   {"Delay LR", 0x06, 0x00},     {"Echo", 0x07, 0x00},
    {"Cross Delay", 0x08, 0x00}, {"ER 1", 0x09, 0x00},         {"ER 2", 0x09, 0x01},
    {"Gate Reverb", 0x0A, 0x00}, {"Reverse Gate", 0x0B, 0x00}, {"Karaoke 1", 0x14, 0x00},
    {"Karaoke 2", 0x14, 0x01},   {"Karaoke 3", 0x14, 0x02},    {"Symphonic", 0x44, 0x00},
    {"Rotary Spk", 0x45, 0x00},  {"Tremolo", 0x46, 0x00},      {"Auto Pan", 0x47, 0x00},
    {"Phaser 1", 0x48, 0x00},    {"Phaser 2", 0x48, 0x08},     {"Distortion", 0x49, 0x00},
    {"Overdrive", 0x4A, 0x00},   {"Amp Sim", 0x4B, 0x00},      {"3 Band Eq", 0x4C, 0x00},
    {"2 Band Eq", 0x4D, 0x00},   {"Auto Wah", 0x4E, 0x00},
}};

/// The three effect-type lists.
enum class EffectList { RevType, ChoType, VarType, Count };

inline constexpr int kEffectListCount = static_cast<int>(EffectList::Count);

/// One effect-type list: name, the low address byte of its type parameter, place and entries.
struct EffectListRow {
    EffectList id;
    const char* name;
    std::uint8_t addressLow;
    TwipsRect rect;
    std::span<const EffectType> entries;
};

/// Every effect-type list, indexed by EffectList.
inline constexpr std::array<EffectListRow, kEffectListCount> kEffectListRows{{
    {EffectList::RevType, "RevType", 0x00, {90, 885, 1215, 300}, kReverbTypes},
    {EffectList::ChoType, "ChoType", 0x20, {90, 1695, 1215, 300}, kChorusTypes},
    {EffectList::VarType, "VarType", 0x40, {90, 2385, 1215, 300}, kVariationTypes},
}};

static_assert(inIdOrder(kEffectListRows), "kEffectListRows must list the lists in EffectList order");

/// A coloured rectangle drawn around a group of sound controls; colour as 0xRRGGBB.
struct GroupFrame {
    const char* group;
    TwipsRect rect;
    std::uint32_t rgb;
};

inline constexpr std::array<GroupFrame, 11> kGroupFrames{{
    {"Reverb and chorus", {30, 645, 1350, 1680}, 0x3FB8C8},
    {"Variation", {30, 2325, 1350, 2580}, 0x9C7CF0},
    {"Pitch envelope", {30, 4920, 1350, 1920}, 0xF0A040},
    {"Velocity sensitivity", {30, 6840, 1350, 1005}, 0xE86A8A},
    {"Modulation wheel", {10560, 45, 1320, 2400}, 0x6CCB6C},
    {"Vibrato", {10560, 2475, 1320, 1440}, 0x4FA8F0},
    {"Portamento", {10560, 3945, 1320, 1440}, 0xE0C050},
    {"Pitch bend", {10560, 5400, 1320, 465}, 0xF07850},
    {"Part sound", {1410, 4920, 9135, 465}, 0x58A0E8},
    {"VL", {1410, 5400, 9135, 465}, 0xC070D0},
    {"Pan", {1410, 6360, 1230, 465}, 0x9ACD50},
}};

}  // namespace keyvora
