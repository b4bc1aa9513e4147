// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own output port alone, for the tests that play the system's MIDI outputs and the built-in
// synthesizer without the rest of the program.

#include <memory>
#include <string>
#include <vector>

#include "backends/ports/SystemPortFactory.h"

namespace keyvora::test {

/// The port exactly as the program makes it (the synthesizer's plug-in library looked for in
/// synthFolders), without the MIDI sources and the audio export's renderer made beside it.
inline std::unique_ptr<MidiOutPort> createSystemMidiOut(std::vector<std::string> synthFolders) {
    return std::move(createSystemMidi(std::move(synthFolders)).port);
}

}  // namespace keyvora::test
