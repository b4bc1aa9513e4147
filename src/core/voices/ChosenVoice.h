// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice the browser sent last, as other subsystems read it, and what choosing a voice of a list puts
// on the current channel.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace keyvora {

/// A voice of one of the four lists: the list's option index (0 Ins, 1 FX, 2 Drum, 3 VL), the voice's
/// bank-select LSB and its program number.
struct ChosenVoice {
    int list = 0;
    int bankLsb = 0;
    int program = 0;
    bool operator==(const ChosenVoice&) const = default;
};

/// Reads the voice the browser sent last; none while its list shows no voice.
using VoiceReading = std::function<std::optional<ChosenVoice>()>;

/// The option index of the VL list, whose voices need the VL plug-in's set-up.
inline constexpr int kVlVoiceList = 3;

/// The bank-select MSB each list sends, by option index.
inline constexpr std::array<std::uint8_t, 4> kVoiceListBankMsb{0, 64, 127, 81};

/// The XG parameter changes that set up the VL plug-in's part when its list is chosen, in sending order:
/// address low and data after the address 09 00.
inline constexpr std::array<std::array<std::uint8_t, 2>, 6> kVlPartSetup{{
    {0x03, 0x15},
    {0x05, 0x16},
    {0x07, 0x17},
    {0x09, 0x18},
    {0x0B, 0x19},
    {0x0D, 0x1A},
}};

}  // namespace keyvora
