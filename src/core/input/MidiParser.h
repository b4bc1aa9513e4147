// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the byte stream of a MIDI source into channel messages: running status, messages split across
// deliveries, system exclusive, system common and real-time bytes.

#include <array>
#include <cstddef>
#include <cstdint>

namespace keyvora {

/// One channel message: status 80..EF and its data bytes (size 2 for program change and channel
/// pressure, 3 for the others).
struct ChannelMessage {
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint8_t size = 0;

    constexpr std::uint8_t kind() const { return status & 0xF0; }
    constexpr std::uint8_t channel() const { return status & 0x0F; }
    bool operator==(const ChannelMessage&) const = default;
};

/// True for a note-off, or a note-on of velocity 0.
constexpr bool isNoteOff(const ChannelMessage& m) {
    return m.kind() == 0x80 || (m.kind() == 0x90 && m.data2 == 0);
}
/// True for a note-on of a velocity above 0.
constexpr bool isNoteOn(const ChannelMessage& m) { return m.kind() == 0x90 && m.data2 > 0; }

/// Turns a source's bytes into channel messages. Everything else is read and left out: system exclusive
/// up to its end, the system common messages with their data, real-time bytes (clock, active sensing)
/// wherever they stand, undefined status bytes, and data bytes that follow no status.
class MidiParser {
  public:
    /// Reads `size` bytes and calls sink(const ChannelMessage&) for each message they complete.
    template <typename Sink>
    void feed(const std::uint8_t* bytes, std::size_t size, Sink&& sink) {
        for (std::size_t i = 0; i < size; ++i) {
            if (read(bytes[i])) sink(message_);
        }
    }
    /// Forgets a message begun and the running status (a new source).
    void reset() { *this = MidiParser(); }

  private:
    /// Takes one byte; true when it completes a channel message (then in message_).
    bool read(std::uint8_t byte);

    std::uint8_t running_ = 0;   ///< running status: the channel status in force, 0 for none
    std::uint8_t needed_ = 0;    ///< data bytes the message under way needs
    std::uint8_t skipping_ = 0;  ///< data bytes of a system common message still to be passed over
    std::uint8_t count_ = 0;     ///< data bytes gathered
    bool inSysEx_ = false;
    std::array<std::uint8_t, 2> data_{};
    ChannelMessage message_;
};

}  // namespace keyvora
