// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/ports/SystemPortFactory.h"

#include "backends/jack/JackProbe.h"
#include "backends/rtmidi/RtMidiInput.h"
#include "backends/rtmidi/RtMidiOut.h"
#include "backends/synth/SynthOut.h"
#include "core/midi/SystemMidiOut.h"

namespace keyvora {

namespace {

std::unique_ptr<MidiOutPort> makePort(const std::shared_ptr<JackProbe>& jack) {
    return std::make_unique<SystemMidiOut>(std::make_unique<SynthOut>(SynthOut::Options{}, jack),
                                           std::make_unique<RtMidiOut>(RtMidiOut::Options{}, jack), jack);
}

}  // namespace

std::unique_ptr<MidiOutPort> createSystemMidiOut() {
    // One JACK probe for the whole port: it notices when the server goes away.
    return makePort(std::make_shared<JackProbe>());
}

SystemMidi createSystemMidi() {
    auto jack = std::make_shared<JackProbe>();
    return {makePort(jack), std::make_unique<RtMidiInput>(RtMidiInput::Options{}, jack)};
}

}  // namespace keyvora
