// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The XG effect section as the built-in synthesizer's XG layer reads it: each part's dry level and its
// sends to the reverb, chorus and variation blocks, the blocks' returns and the sends between them, the
// chorus and variation types. Values stay as the messages carry them (0 to 127); the mixer turns them into
// gains.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/xg/XgEffectTypes.h"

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

/// What the effect section asks of the synthesizer's mixer.
class XgEffectTarget {
  public:
    virtual ~XgEffectTarget() = default;
    virtual void setPartLevel(int channel, XgPartLevel level, int value) = 0;
    virtual void setEffectLevel(XgEffectLevel level, int value) = 0;
    /// The chorus type (02 01 20): its index among XgBlock::Chorus's types, or kXgNoType.
    virtual void setChorusType(int type) = 0;
    /// The variation type (02 01 40): its index among XgBlock::Variation's types, or kXgNoType.
    virtual void setVariationType(int type) = 0;
};

/// The effect section's state, kept as an XG module keeps it, and passed on to the mixer.
class XgEffectSection {
  public:
    explicit XgEffectSection(XgEffectTarget& target) : target_(target) {}

    /// The XG start state (XG System On): every level at its default, the types of the first entries.
    void reset();
    /// An effect parameter 02 01 low with its data bytes; false for one this section does not hold.
    bool parameter(int low, const std::uint8_t* data, std::size_t size);
    /// A controller of a part; false for one that is no send.
    bool controlChange(int channel, int controller, int value);
    /// The part's dry level (08 cc 11). It is kept at any time but acts only while the variation has the
    /// system connection; with the insertion connection every part's dry path stays at full.
    void setDry(int channel, int value);

    /// The value each level was last given (the dry level as received, whether it acts or not).
    int part(int channel, XgPartLevel level) const {
        return parts_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(level)];
    }
    int level(XgEffectLevel which) const { return levels_[static_cast<std::size_t>(which)]; }

  private:
    void setPart(int channel, XgPartLevel level, int value);
    void setLevel(XgEffectLevel which, int value);
    /// Tells the mixer the part's dry level as it acts under the present connection.
    void sendDry(int channel);

    XgEffectTarget& target_;
    std::array<std::array<int, kXgPartLevelCount>, 16> parts_{};
    std::array<int, kXgEffectLevelCount> levels_{};
};

}  // namespace keyvora
