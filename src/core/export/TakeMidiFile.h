// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A take as a Standard MIDI File: the XG set-up of the sound it was played with, then the notes that
// playback (F6) sends for it, each at the time playback sends it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/midi/OutputState.h"
#include "core/performance/PlayState.h"
#include "core/recorder/RecorderSheets.h"
#include "core/voices/ChosenVoice.h"

namespace keyvora {

class SoundModel;

/// What a take is exported with besides its sheets.
struct TakeSound {
    /// The channel, base note, velocity and chord type playback uses.
    const PlayState& play;
    /// The sound panel: its sliders, switches and effect lists.
    const SoundModel& sound;
    /// The voice the browser sent last.
    std::optional<ChosenVoice> voice;
    /// F0 43 10 4C, the head of every XG parameter change.
    const ByteString& sysExHeader;
};

/// One message of an exported take: its bytes (a channel message with its status byte, or a system-exclusive
/// message from F0 to F7) and when it is sent, in milliseconds from the start of the set-up.
struct TimedMessage {
    std::uint32_t ms = 0;
    ByteString bytes;
    bool operator==(const TimedMessage&) const = default;
};

/// A take as the messages that put a device in its sound and then play it, in time order.
struct TakeEvents {
    std::vector<TimedMessage> messages;
    /// The time at which the take's clock reads 0: the first bar line after the set-up.
    std::uint32_t takeStart = 0;
};

/// The messages of a take whose sheets are sorted, as after a recording or a load, at one millisecond's
/// resolution. They open with the messages Keyvora sends to put a device in the take's sound, each 50 ms
/// after the one before, all on the current channel: XG System On; the effect types the three lists show
/// and the variation switch when on; bank select and program change of the voice, with the VL plug-in's
/// set-up for a VL voice; every slider that stands away from the value Reset Options gives it (the VL
/// sliders only for a VL voice, the portamento time only with portamento on; never the self-centring pitch
/// bend nor the portamento control, which acts on one note); the switched-on portamento and pedals. The
/// set-up takes the first bar of two seconds, or as many bars as it needs. Then come exactly the note-ons
/// and note-offs playback sends for the sheets with the play state's chord type, base note, channel and
/// velocity, each at the take's start plus 10 ms a tick of the recorder's clock. A playback that would
/// not end by itself (a row the clock never reaches holds back its sheet) is stopped at its last note,
/// with the note-offs that stopping sends.
TakeEvents takeEvents(const RecorderSheets& sheets, const TakeSound& sound);

/// The take's messages (takeEvents) as a Standard MIDI File: one track named `trackName` at one tick a
/// millisecond.
std::string takeMidiFile(const RecorderSheets& sheets, const TakeSound& sound, std::string_view trackName);

}  // namespace keyvora
