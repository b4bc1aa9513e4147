// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's real output port. Lives apart from the port's rules so that code which only needs those
// rules does not pull in the MIDI and audio libraries.

#include <memory>
#include <string>
#include <vector>

#include "core/export/AudioRenderer.h"
#include "core/input/MidiInputBackend.h"
#include "core/midi/MidiOutPort.h"

namespace keyvora {

/// The program's MIDI and sound: the output port (over the built-in synthesizer, whose plug-in library is
/// loaded when it opens, and the system's MIDI outputs) and the system's MIDI sources, sharing one JACK
/// probe, and the audio export's renderer, sharing the built-in synthesizer's plug-in library with the port.
/// `synthFolders`: where the synthesizer's plug-in library is looked for (the program's own folders).
struct SystemMidi {
    std::unique_ptr<MidiOutPort> port;
    std::unique_ptr<MidiInputBackend> input;
    std::unique_ptr<AudioRenderer> audioRenderer;
};
SystemMidi createSystemMidi(std::vector<std::string> synthFolders);

}  // namespace keyvora
