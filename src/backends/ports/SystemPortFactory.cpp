// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/ports/SystemPortFactory.h"

#include "backends/jack/JackProbe.h"
#include "backends/ports/BuiltInSynth.h"
#include "backends/rtmidi/RtMidiInput.h"
#include "backends/rtmidi/RtMidiOut.h"
#include "core/midi/SystemMidiOut.h"

namespace keyvora {

namespace {

std::unique_ptr<MidiOutPort> makePort(const std::shared_ptr<JackProbe>& jack,
                                      const std::shared_ptr<SynthPluginLoader>& synth) {
    // The built-in synthesizer reaches JACK through the program's probe, on the thread that opens it.
    auto mapper = std::make_unique<PluginSynthOut>(synth, SynthOut::Options{}, synthJackLink(jack));
    return std::make_unique<SystemMidiOut>(std::move(mapper),
                                           std::make_unique<RtMidiOut>(RtMidiOut::Options{}, jack), jack);
}

}  // namespace

SystemMidi createSystemMidi(std::vector<std::string> synthFolders) {
    // One JACK probe for the port and the sources: it notices when the server goes away.
    auto jack = std::make_shared<JackProbe>();
    auto synth = std::make_shared<SynthPluginLoader>(std::move(synthFolders));
    return {makePort(jack, synth), std::make_unique<RtMidiInput>(RtMidiInput::Options{}, jack),
            std::make_unique<PluginAudioRenderer>(synth, SynthOut::Options{})};
}

}  // namespace keyvora
