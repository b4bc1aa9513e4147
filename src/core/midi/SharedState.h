#pragma once
// The working state of one Keyvora run: one instance, owned by the main window and passed to each
// subsystem. All of it lives on the user-interface thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/midi/MidiOutPort.h"
#include "core/performance/KeyDisplay.h"

namespace keyvora {

/// A text whose every element stands for one byte; system-exclusive messages are built in these.
using ByteString = std::vector<std::uint8_t>;

/// Program-wide variables shared by the subsystems.
struct SharedState {
    // MIDI output
    ::keyvora::MidiOutHandle MidiOutHandle =
        0;                               ///< handle of the open device; 0 until the first successful open
    std::int32_t CurrentDeviceId = 0;    ///< device id last opened or tried (-1 = built-in synthesizer)
    std::int16_t DefaultDeviceItem = 0;  ///< Device menu index chosen at start-up
    MidiResult LastResult = 0;           ///< result of the last MIDI call that stores it

    // Performance
    std::int16_t CurrentChannel = 0;        ///< 0..15
    std::int16_t BaseNote = 0;              ///< note number of key 0: 12, 24 or 36
    std::int16_t NoteVelocity = 0;          ///< velocity of every note-on (127 after the load)
    std::int16_t ChordType = 0;             ///< chord type code -1..18 of the latest note start
    std::int16_t LastKey = 0;               ///< key index of the latest note start from keyboard or mouse
    std::array<bool, kKeyCount> KeyHeld{};  ///< computer key held and its start time taken while recording
    std::int16_t BendPosition = 0;          ///< position of the pitch-bend glide

    // System exclusive
    ByteString SysExHeader;  ///< F0 43 10 4C after the load

    // Recorder
    bool Recording = false;
    bool Playing = false;
    std::string RecordClock;                                        ///< elapsed seconds as decimal text
    std::array<std::array<std::string, 2>, kKeyCount> NoteTimes{};  ///< [key][0 = start, 1 = end]

    // Preset tune
    std::int16_t PresetStep = 0;
    std::int16_t PresetKey = 0;

    // Window and start-up
    std::string ViewMode;  ///< "simple" or "advanced"
    bool MainWindowLoaded = false;
};

}  // namespace keyvora
