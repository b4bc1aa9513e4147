// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard MIDI Files as Keyvora writes them: format 0, one track, 500 ticks per quarter note at 120 beats
// per minute, so that one tick is one millisecond.

#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace keyvora {

/// The export dialog's filter and default extension.
inline constexpr const char* kMidiFileFilter = "Standard MIDI Files (*.mid)";
inline constexpr const char* kMidiFileExtension = "mid";

/// Ticks per quarter note; with a quarter note of half a second (120 beats per minute) a tick is 1 ms.
inline constexpr int kTicksPerQuarter = 500;
inline constexpr std::uint32_t kMicrosecondsPerQuarter = 500'000;
/// A bar of 4/4 at that tempo: two seconds.
inline constexpr std::uint32_t kTicksPerBar = 4 * kTicksPerQuarter;

/// Builds a format-0 file: its one track opens with the track's name, the tempo and the time signature
/// 4/4, then takes MIDI messages in time order, and ends with End of Track after the last of them.
class MidiFileWriter {
  public:
    explicit MidiFileWriter(std::string_view trackName);

    /// Appends `message` at `tick` (ticks from the start, never before the previous message): a channel
    /// message with its status byte, or a system-exclusive message from F0 to F7.
    void add(std::uint32_t tick, std::span<const std::uint8_t> message);

    /// The whole file: the header chunk, then the track chunk.
    std::string bytes() const;

  private:
    std::string events_;  // the track's events after their delta times, End of Track still to come
    std::uint32_t last_ = 0;
};

/// The name a take is exported under: ".mid" is appended unless the name ends in ".mid" or ".midi" in
/// any case (so "take.txt" becomes "take.txt.mid").
QString withMidiFileExtension(const QString& name);

}  // namespace keyvora
