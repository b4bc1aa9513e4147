#include "midi/SystemPortFactory.h"

#include "midi/RtMidiOut.h"
#include "midi/SynthOut.h"
#include "midi/SystemMidiOut.h"

namespace keyvora {

std::unique_ptr<MidiOutPort> createSystemMidiOut() {
    return std::make_unique<SystemMidiOut>(std::make_unique<SynthOut>(), std::make_unique<RtMidiOut>());
}

}  // namespace keyvora
