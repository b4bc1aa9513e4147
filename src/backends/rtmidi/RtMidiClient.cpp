// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/rtmidi/RtMidiClient.h"

#include <algorithm>
#include <cctype>

namespace keyvora {

// Judges port names by their text alone: a name beginning with "Keyvora", in exactly that case,
// counts as the program's own, and an ALSA name loses its trailing numeric address.
bool isOwnPort(const std::string& portName) { return portName.rfind("Keyvora", 0) == 0; }

std::string alsaPortName(const std::string& rtMidiName) {
    // RtMidi appends " <client>:<port>" to the names the sequencer reports; that address is not the name.
    std::string name = rtMidiName;
    const std::size_t space = name.rfind(' ');
    if (space != std::string::npos) {
        const std::string address = name.substr(space + 1);
        const std::size_t colon = address.find(':');
        const auto digits = [](const std::string& text) {
            return !text.empty() && std::all_of(text.begin(), text.end(),
                                                [](unsigned char c) { return std::isdigit(c) != 0; });
        };
        // Both halves must be digits: "Synth:Out 20:0" becomes "Synth:Out", while "Synth:Out A:1"
        // stays whole.
        if (colon != std::string::npos && digits(address.substr(0, colon)) &&
            digits(address.substr(colon + 1))) {
            name.erase(space);
        }
    }
    return name;
}

}  // namespace keyvora
