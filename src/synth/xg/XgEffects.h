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
#include "synth/dsp/MixerControls.h"

namespace keyvora {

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
