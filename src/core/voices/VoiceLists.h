// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four voice lists the browser chooses from, and the browser as Reset Options and the channel menu use
// it.

#include <array>
#include <cstddef>

namespace keyvora {

/// The four voice lists, by the index of their option.
enum class VoiceListIndex { Ins = 0, Fx = 1, Drum = 2, Vl = 3 };

/// Every list, in option order.
inline constexpr std::array<VoiceListIndex, 4> kVoiceLists{VoiceListIndex::Ins, VoiceListIndex::Fx,
                                                           VoiceListIndex::Drum, VoiceListIndex::Vl};

/// The option's index of a list (0 Ins, 1 FX, 2 Drum, 3 VL), for tables kept in option order.
constexpr std::size_t optionIndex(VoiceListIndex list) { return static_cast<std::size_t>(list); }

/// The refusal of the VL voice list on any channel but 1.
inline constexpr const char* kVlOnlyOnChannel1 = "Sorry, VL Plug-in is only for channel 1.";

/// The voice browser as Reset Options uses it.
class VoiceListChoice {
  public:
    virtual ~VoiceListChoice() = default;
    /// Chooses a voice list with all that the choice sends.
    virtual void VoiceOption_Click(VoiceListIndex list) = 0;
    /// Enables or disables the Ins, FX and VL options.
    virtual void setOtherListsEnabled(bool enabled) = 0;
};

}  // namespace keyvora
