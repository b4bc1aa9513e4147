#include "midi/SystemMidiOut.h"

#include "midi/RecordingMidiOut.h"

namespace keyvora {

// Placeholder until the real backends land: a port with no devices that records what it is given.
std::unique_ptr<MidiOutPort> createSystemMidiOut() { return std::make_unique<RecordingMidiOut>(); }

}  // namespace keyvora
