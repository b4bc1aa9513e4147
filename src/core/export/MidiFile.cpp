// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/MidiFile.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace keyvora {

namespace {

// Appends `value` as a variable-length quantity: seven bits a byte, the most significant first, every
// byte but the last with its top bit set. Four bytes carry up to 0x0FFFFFFF.
void appendQuantity(std::string& out, std::uint32_t value) {
    std::array<char, 4> bytes{};
    std::size_t count = 0;
    do {
        bytes[count++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < bytes.size());
    while (count > 1) out += static_cast<char>(bytes[--count] | 0x80);
    out += bytes[0];
}

void appendBigEndian(std::string& out, std::uint32_t value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void appendBytes(std::string& out, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) out += static_cast<char>(b);
}

}  // namespace

MidiFileWriter::MidiFileWriter(std::string_view trackName) {
    // Sequence/track name, tempo (microseconds per quarter note) and time signature 4/4 (a click every
    // 24 MIDI clocks, eight 32nd notes to a quarter), all at the start.
    appendBytes(events_, {0x00, 0xFF, 0x03});
    appendQuantity(events_, static_cast<std::uint32_t>(trackName.size()));
    events_ += trackName;
    appendBytes(events_, {0x00, 0xFF, 0x51, 0x03});
    appendBigEndian(events_, kMicrosecondsPerQuarter, 3);
    appendBytes(events_, {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
}

void MidiFileWriter::add(std::uint32_t tick, std::span<const std::uint8_t> message) {
    if (message.empty()) return;
    const std::uint32_t at = std::max(tick, last_);
    appendQuantity(events_, at - last_);
    last_ = at;
    std::span<const std::uint8_t> data = message;
    if (message.front() == 0xF0) {
        // A system-exclusive event: F0, the length of the rest, then the rest up to and with F7.
        events_ += static_cast<char>(0xF0);
        data = message.subspan(1);
        appendQuantity(events_, static_cast<std::uint32_t>(data.size()));
    }
    events_.append(reinterpret_cast<const char*>(data.data()), data.size());
}

std::string MidiFileWriter::bytes() const {
    std::string track = events_;
    appendBytes(track, {0x00, 0xFF, 0x2F, 0x00});  // End of Track

    std::string out = "MThd";
    appendBigEndian(out, 6, 4);
    appendBigEndian(out, 0, 2);  // format 0
    appendBigEndian(out, 1, 2);  // one track
    appendBigEndian(out, kTicksPerQuarter, 2);
    out += "MTrk";
    appendBigEndian(out, static_cast<std::uint32_t>(track.size()), 4);
    out += track;
    return out;
}

QString withMidiFileExtension(const QString& name) {
    if (name.endsWith(".mid", Qt::CaseInsensitive) || name.endsWith(".midi", Qt::CaseInsensitive))
        return name;
    return name + "." + kMidiFileExtension;
}

}  // namespace keyvora
