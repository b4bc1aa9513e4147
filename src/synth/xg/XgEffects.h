// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The XG effect section as the built-in synthesizer's XG layer reads it: each part's dry level and its
// sends to the reverb, chorus and variation blocks, the blocks' returns and the sends between them, the
// chorus and variation types. Values stay as the messages carry them (0 to 127); the mixer turns them into
// gains.

#include <array>
#include <cstddef>
#include <cstdint>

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

/// What the effect section asks of the synthesizer's mixer.
class XgEffectTarget {
  public:
    virtual ~XgEffectTarget() = default;
    virtual void setPartLevel(int channel, XgPartLevel level, int value) = 0;
    virtual void setEffectLevel(XgEffectLevel level, int value) = 0;
    /// The XG chorus type (02 01 20), MSB and LSB.
    virtual void setChorusType(int msb, int lsb) = 0;
    /// The XG variation type (02 01 40), MSB and LSB.
    virtual void setVariationType(int msb, int lsb) = 0;
};

/// An XG effect type number.
struct XgEffectType {
    int msb = 0, lsb = 0;
    bool operator==(const XgEffectType&) const = default;
};

/// The effect section's state, kept as an XG module keeps it, and passed on to the mixer.
class XgEffectSection {
  public:
    static constexpr XgEffectType kStartChorus{0x41, 0x00};     // Chorus 1
    static constexpr XgEffectType kStartVariation{0x05, 0x00};  // Delay LCR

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
    XgEffectType variationType() const { return variation_; }

  private:
    void setPart(int channel, XgPartLevel level, int value);
    void setLevel(XgEffectLevel which, int value);
    /// Tells the mixer the part's dry level as it acts under the present connection.
    void sendDry(int channel);

    XgEffectTarget& target_;
    std::array<std::array<int, kXgPartLevelCount>, 16> parts_{};
    std::array<int, kXgEffectLevelCount> levels_{};
    XgEffectType chorus_, variation_;
};

}  // namespace keyvora
