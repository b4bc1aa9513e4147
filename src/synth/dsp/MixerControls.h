// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the mixer is told, after XG's signal flow: each part's dry level and sends, the effect blocks'
// returns and the sends between them, the chorus and variation types (and those it starts with), the
// reverb's setting. Values stay as
// the messages carry them (0 to 127); the mixer turns them into gains.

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

/// An XG effect type number.
struct XgEffectType {
    int msb = 0, lsb = 0;
    bool operator==(const XgEffectType&) const = default;
};

/// The chorus and variation types the mixer starts with, as XG System On sets them.
inline constexpr XgEffectType kXgStartChorus{0x41, 0x00};     // Chorus 1
inline constexpr XgEffectType kXgStartVariation{0x05, 0x00};  // Delay LCR

/// What the XG receiver asks of the synthesizer's mixer (called on the thread that reads the messages).
class XgEffectTarget {
  public:
    virtual ~XgEffectTarget() = default;
    virtual void setPartLevel(int channel, XgPartLevel level, int value) = 0;
    virtual void setEffectLevel(XgEffectLevel level, int value) = 0;
    /// The XG chorus type (02 01 20), MSB and LSB.
    virtual void setChorusType(int msb, int lsb) = 0;
    /// The XG variation type (02 01 40), MSB and LSB.
    virtual void setVariationType(int msb, int lsb) = 0;
    virtual void setReverb(const ReverbSetting& setting) = 0;
    /// Silences the effect blocks (XG System On); the levels and types come separately.
    virtual void clear() = 0;
};

}  // namespace keyvora
