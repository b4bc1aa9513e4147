// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A note engine on a recording port with in-memory keys, as the note sources see it after the load.

#include <array>
#include <cstdint>
#include <vector>

#include "core/midi/modAPIMidi.h"
#include "core/performance/NoteEngine.h"
#include "core/state/SharedState.h"
#include "support/MemorySheets.h"
#include "support/RecordingPort.h"

namespace keyvora::test {

using Bytes = std::vector<std::uint8_t>;

/// The on-screen keys' pressed states without widgets.
class KeyStates : public KeyDisplay {
  public:
    bool isDown(int key) const override { return down.at(static_cast<std::size_t>(key)); }
    void setDown(int key, bool isDown) override { down.at(static_cast<std::size_t>(key)) = isDown; }

    /// Indexes of the keys shown down, ascending.
    std::vector<int> downKeys() const {
        std::vector<int> out;
        for (int k = 0; k < kKeyCount; ++k) {
            if (down[static_cast<std::size_t>(k)]) out.push_back(k);
        }
        return out;
    }

    std::array<bool, kKeyCount> down{};
};

inline Bytes noteOn(int note, int channel = 0) {
    return {static_cast<std::uint8_t>(0x90 + channel), static_cast<std::uint8_t>(note), 0x7F};
}
inline Bytes noteOff(int note, int channel = 0) {
    return {static_cast<std::uint8_t>(0x80 + channel), static_cast<std::uint8_t>(note), 0x00};
}

struct EngineRig {
    EngineRig()
        : midi(
              port, state, [this](int ms) { port.notePause(ms); }, [](const std::string&) {}) {
        state.BaseNote = 12;
        state.NoteVelocity = 127;
        state.RecordClock = "0";
        port.open(state.MidiOutHandle, kMidiMapper);
        port.clear();
    }

    std::vector<Bytes> sent() const { return port.sentMessages(); }

    RecordingPort port;
    SharedState state;
    modAPIMidi midi;
    KeyStates keys;
    NoteEngine engine{midi, state, keys};
};

}  // namespace keyvora::test
