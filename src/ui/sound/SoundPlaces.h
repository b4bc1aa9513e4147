// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the sound controls stand on the window: each slider's and caption label's names and place, the
// switches' and effect-type lists' names and places, the names a screen reader hears for the controls
// whose caption is their value, the order Tab reaches them in, and the coloured frames around their
// groups. The rows are keyed by the ids of the sound model's tables; all places are in twips.

#include <array>
#include <cstdint>

#include "core/sound/SoundControls.h"
#include "ui/look/Twips.h"

namespace keyvora {

/// Height of a caption label and of a slider, in twips.
inline constexpr int kSliderLabelHeight = 210;
inline constexpr int kSliderHeight = 195;

/// One slider and its caption label: their names and place.
struct SliderPlace {
    SoundSlider id;
    const char* name;       ///< the slider's name
    const char* labelName;  ///< its caption label's name
    int left;
    int labelTop;
    int sliderTop;
    int width;  ///< of both the label and the slider
};

namespace sound_places {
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

constexpr SliderPlace place(SoundSlider id, const char* name, const char* label, Place at) {
    return {id,      name,        label,
            at.left, at.labelTop, at.sliderTop != 0 ? at.sliderTop : at.labelTop + kSliderLabelHeight,
            at.width};
}
}  // namespace sound_places

/// Every slider's place, indexed by SoundSlider.
inline constexpr std::array<SliderPlace, kSliderCount> kSliderPlaces = [] {
    using namespace sound_places;
    using S = SoundSlider;
    const auto& c = kRowColumns;
    return std::array<SliderPlace, kSliderCount>{{
        place(S::VelSenseDepth, "VelSenseDepth", "Label19", {kLeftColumn, 6885}),
        place(S::VelSenseOffset, "VelSenseOffset", "Label20", {kLeftColumn, 7335}),
        place(S::Panpot, "Panpot", "Label17", {c[0], 6375, kNarrow}),
        place(S::VariationDry, "VariationDry", "Label32", {kLeftColumn, 3630}),
        place(S::Decay, "Decay", "Label31", {c[3], kPartRowLabels}),
        place(S::ModulationAmp, "ModulationAmp", "Label27", {kRightColumn, 540}),
        place(S::ModulationPMod, "ModulationPMod", "Label28", {kRightColumn, 990}),
        place(S::ModulationFMod, "ModulationFMod", "Label29", {kRightColumn, 1440}),
        place(S::ModulationAMod, "ModulationAMod", "Label30", {kRightColumn, 1890}),
        place(S::PitchInitLev, "PitchInitLev", "Label35", {kLeftColumn, 4965}),
        place(S::PitchAttTime, "PitchAttTime", "Label36", {kLeftColumn, 5415}),
        place(S::PitchRelLev, "PitchRelLev", "Label37", {kLeftColumn, 5865}),
        place(S::PitchRelTime, "PitchRelTime", "Label38", {kLeftColumn, 6315}),
        place(S::VariationReverb, "VariationReverb", "Label33", {kLeftColumn, 2730}),
        place(S::VariationChorus, "VariationChorus", "Label34", {kLeftColumn, 3180}),
        place(S::Transpose, "Transpose", "Label14", {c[1], kPartRowLabels}),
        place(S::VLPressure, "VLPressure", "Label18", {c[1], kVlRowLabels}),
        place(S::VLEmbrouchure, "VLEmbrouchure", "Label25", {c[2], kVlRowLabels}),
        place(S::VLTonging, "VLTonging", "Label24", {c[3], kVlRowLabels}),
        place(S::VLScream, "VLScream", "Label23", {c[4], kVlRowLabels}),
        place(S::VLBreath, "VLBreath", "Label22", {c[5], kVlRowLabels}),
        place(S::VLGrowl, "VLGrowl", "Label21", {c[6], kVlRowLabels}),
        place(S::VLFilterEqDepth, "VLFilterEqDepth", "Label26", {c[0], kVlRowLabels, kNarrow}),
        place(S::Modulation, "Modulation", "Label9", {kRightColumn, 90}),
        place(S::PortamentoTime, "PortamentoTime", "Label16", {kRightColumn, 3990}),
        place(S::Velocity, "Velocity", "Label8", {c[0], kPartRowLabels, kNarrow}),
        place(S::Harmonic, "Harmonic", "Label7", {c[6], kPartRowLabels}),
        place(S::Release, "Release", "Label5", {c[4], kPartRowLabels}),
        place(S::Attack, "Attack", "Label4", {c[2], kPartRowLabels}),
        place(S::Bright, "Bright", "Label6", {c[5], kPartRowLabels}),
        place(S::PortamentoCtrl, "PortamentoCtrl", "Label15", {kRightColumn, 4440}),
        place(S::Reverb, "Reverb", "Label11", {kLeftColumn, 675, kWide, 1215}),
        place(S::Chorus, "Chorus", "Label12", {kLeftColumn, 1485, kWide, 2025}),
        place(S::VibRate, "VibRate", "Label1", {kRightColumn, 2520}),
        place(S::VibDepth, "VibDepth", "Label2", {kRightColumn, 2970}),
        place(S::VibDelay, "VibDelay", "Label3", {kRightColumn, 3420}),
        place(S::Pitch, "Pitch", "Label10", {kRightColumn, 5415}),
        place(S::VariationTime, "VariationTime", "Label39", {kLeftColumn, 4080}),
    }};
}();

static_assert(inIdOrder(kSliderPlaces), "kSliderPlaces must list the sliders in SoundSlider order");

/// The place of one slider.
constexpr const SliderPlace& sliderPlace(SoundSlider id) {
    return kSliderPlaces[static_cast<std::size_t>(id)];
}

/// One switch or effect-type list: its name and place.
template <typename Id>
struct ControlPlace {
    Id id;
    const char* name;
    TwipsRect rect;
    /// The name a screen reader hears, for a control whose shown text is its value (an effect list's
    /// entry, the variation switch's "On" or "Off"); none where the caption names the control.
    const char* accessibleName = nullptr;
};

/// Every switch's place, indexed by SoundSwitch.
inline constexpr std::array<ControlPlace<SoundSwitch>, kSwitchCount> kSwitchPlaces{{
    {SoundSwitch::Portamento, "Portamento", {10605, 4920, 1215, 300}},
    {SoundSwitch::Sustain, "Sustain", {3690, 5925, 855, 255}},
    {SoundSwitch::Sostenuto, "Sostenuto", {3690, 6225, 855, 255}},
    {SoundSwitch::SoftPedal, "SoftPedal", {3690, 6525, 855, 255}},
    // Its caption tells "On" or "Off"; its checked state carries the same.
    {SoundSwitch::Variation, "Variation", {90, 4560, 1215, 285}, "Variation"},
}};

static_assert(inIdOrder(kSwitchPlaces), "kSwitchPlaces must list the switches in SoundSwitch order");

/// Every effect-type list's place, indexed by EffectList.
inline constexpr std::array<ControlPlace<EffectList>, kEffectListCount> kEffectListPlaces{{
    {EffectList::RevType, "RevType", {90, 885, 1215, 300}, "Reverb type"},
    {EffectList::ChoType, "ChoType", {90, 1695, 1215, 300}, "Chorus type"},
    {EffectList::VarType, "VarType", {90, 2385, 1215, 300}, "Variation type"},
}};

static_assert(inIdOrder(kEffectListPlaces), "kEffectListPlaces must list the lists in EffectList order");

/// One stop of the Tab chain among the sound controls: a slider, a switch or a list.
struct SoundStop {
    enum class Kind { Slider, Switch, List } kind;
    int id;
};

namespace sound_stops {
constexpr SoundStop slider(SoundSlider id) { return {SoundStop::Kind::Slider, static_cast<int>(id)}; }
constexpr SoundStop toggle(SoundSwitch id) { return {SoundStop::Kind::Switch, static_cast<int>(id)}; }
constexpr SoundStop list(EffectList id) { return {SoundStop::Kind::List, static_cast<int>(id)}; }
}  // namespace sound_stops

// The sound controls in reading order, group by group; the window's Tab chain puts its other controls
// between the groups.

/// The left column: reverb and chorus, variation, pitch envelope, velocity sensitivity.
inline constexpr auto kLeftColumnStops = [] {
    using namespace sound_stops;
    using S = SoundSlider;
    return std::array{
        list(EffectList::RevType),  slider(S::Reverb),
        list(EffectList::ChoType),  slider(S::Chorus),
        list(EffectList::VarType),  slider(S::VariationReverb),
        slider(S::VariationChorus), slider(S::VariationDry),
        slider(S::VariationTime),   toggle(SoundSwitch::Variation),
        slider(S::PitchInitLev),    slider(S::PitchAttTime),
        slider(S::PitchRelLev),     slider(S::PitchRelTime),
        slider(S::VelSenseDepth),   slider(S::VelSenseOffset),
    };
}();

/// Under the voice list: the part sound row, then the VL row.
inline constexpr auto kSliderRowStops = [] {
    using namespace sound_stops;
    using S = SoundSlider;
    return std::array{
        slider(S::Velocity),   slider(S::Transpose),     slider(S::Attack),    slider(S::Decay),
        slider(S::Release),    slider(S::Bright),        slider(S::Harmonic),  slider(S::VLFilterEqDepth),
        slider(S::VLPressure), slider(S::VLEmbrouchure), slider(S::VLTonging), slider(S::VLScream),
        slider(S::VLBreath),   slider(S::VLGrowl),
    };
}();

/// The pan slider, after the voice options.
inline constexpr std::array kPanStops{sound_stops::slider(SoundSlider::Panpot)};

/// The three pedals, after the recorder's buttons.
inline constexpr std::array kPedalStops{sound_stops::toggle(SoundSwitch::Sustain),
                                        sound_stops::toggle(SoundSwitch::Sostenuto),
                                        sound_stops::toggle(SoundSwitch::SoftPedal)};

/// The right column: modulation wheel, vibrato, portamento, pitch bend.
inline constexpr auto kRightColumnStops = [] {
    using namespace sound_stops;
    using S = SoundSlider;
    return std::array{
        slider(S::Modulation),
        slider(S::ModulationAmp),
        slider(S::ModulationPMod),
        slider(S::ModulationFMod),
        slider(S::ModulationAMod),
        slider(S::VibRate),
        slider(S::VibDepth),
        slider(S::VibDelay),
        slider(S::PortamentoTime),
        slider(S::PortamentoCtrl),
        toggle(SoundSwitch::Portamento),
        slider(S::Pitch),
    };
}();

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
