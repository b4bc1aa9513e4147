// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the mixer is told, after XG's signal flow: each part's dry level and sends, the effect blocks'
// returns and the sends between them (with the values XG System On gives them), the chorus and variation
// types (as indices in XG's catalogue, core/xg), the reverb's setting. Values stay as the messages carry
// them (0 to 127); the mixer turns them into gains.

#include <array>
#include <cstddef>
#include <cstdint>

#include "synth/dsp/ReverbSetting.h"

namespace keyvora {

/// A part's levels on the mixer.
enum class XgPartLevel : std::uint8_t {
    Dry,        ///< 08 cc 11: straight to the output
    Reverb,     ///< controller 91
    Chorus,     ///< controller 93
    Variation,  ///< controller 94, while the variation is a system effect
    Count
};
constexpr std::size_t kXgPartLevelCount = static_cast<std::size_t>(XgPartLevel::Count);

/// The effect blocks' own levels (02 01 pp) and the variation connection.
enum class XgEffectLevel : std::uint8_t {
    ReverbReturn,         ///< 02 01 0C
    ChorusReturn,         ///< 02 01 2C
    ChorusToReverb,       ///< 02 01 2E
    VariationReturn,      ///< 02 01 56
    VariationToReverb,    ///< 02 01 58
    VariationToChorus,    ///< 02 01 59
    VariationConnection,  ///< 02 01 5A: 0 insertion (fed by no part here), 1 system
    Count
};
constexpr std::size_t kXgEffectLevelCount = static_cast<std::size_t>(XgEffectLevel::Count);

/// A part's levels after XG System On, indexed by XgPartLevel: dry at full, reverb send 40, no chorus or
/// variation send.
inline constexpr std::array<int, kXgPartLevelCount> kXgPartStart = {127, 40, 0, 0};

/// An effect level's parameter (02 01 low) and its value after XG System On.
struct XgEffectLevelRow {
    int low;
    XgEffectLevel level;
    int start;  ///< a return or a send of 64 is unity gain
};

/// Every effect level, indexed by XgEffectLevel.
inline constexpr std::array<XgEffectLevelRow, kXgEffectLevelCount> kXgEffectLevels{{
    {0x0C, XgEffectLevel::ReverbReturn, 64},
    {0x2C, XgEffectLevel::ChorusReturn, 64},
    {0x2E, XgEffectLevel::ChorusToReverb, 0},
    {0x56, XgEffectLevel::VariationReturn, 64},
    {0x58, XgEffectLevel::VariationToReverb, 0},
    {0x59, XgEffectLevel::VariationToChorus, 0},
    {0x5A, XgEffectLevel::VariationConnection, 0},
}};

constexpr bool effectLevelsInOrder() {
    for (std::size_t i = 0; i < kXgEffectLevels.size(); ++i) {
        if (static_cast<std::size_t>(kXgEffectLevels[i].level) != i) return false;
    }
    return true;
}
static_assert(effectLevelsInOrder(), "kXgEffectLevels must list the levels in XgEffectLevel order");

/// What the XG receiver asks of the synthesizer's mixer (called on the thread that reads the messages).
class XgEffectTarget {
  public:
    virtual ~XgEffectTarget() = default;
    virtual void setPartLevel(int channel, XgPartLevel level, int value) = 0;
    virtual void setEffectLevel(XgEffectLevel level, int value) = 0;
    /// The chorus type (02 01 20): its index among XgBlock::Chorus's types, or kXgNoType.
    virtual void setChorusType(int type) = 0;
    /// The variation type (02 01 40): its index among XgBlock::Variation's types, or kXgNoType.
    virtual void setVariationType(int type) = 0;
    virtual void setReverb(const ReverbSetting& setting) = 0;
    /// Silences the effect blocks (XG System On); the levels and types come separately.
    virtual void clear() = 0;
};

}  // namespace keyvora
