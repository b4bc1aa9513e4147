#include "backends/ports/SystemPortFactory.h"

#include "backends/jack/JackProbe.h"
#include "backends/rtmidi/RtMidiOut.h"
#include "backends/synth/SynthOut.h"
#include "core/midi/SystemMidiOut.h"

namespace keyvora {

std::unique_ptr<MidiOutPort> createSystemMidiOut() {
    // One JACK probe for the whole port: it notices when the server goes away.
    auto jack = std::make_shared<JackProbe>();
    return std::make_unique<SystemMidiOut>(std::make_unique<SynthOut>(SynthOut::Options{}, jack),
                                           std::make_unique<RtMidiOut>(RtMidiOut::Options{}, jack), jack);
}

}  // namespace keyvora
