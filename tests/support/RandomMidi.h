// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random MIDI messages for the built-in synthesizer's input: what a song, a panel or a broken cable could
// send. Each message is drawn from a source of random bytes, so a seeded generator and a fuzzer's input
// give the same kinds of message: XG System On and the GM and GS resets, effect types (known and unknown),
// XG parameter changes at any address, system exclusive with random data, notes, controllers, programs
// (the VL voices' bank among them), pitch bend, pressure, and bytes that make no message at all.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace keyvora::test {

/// Draws a number from 0 to n - 1.
using Draw = std::function<int(int n)>;

inline std::vector<std::uint8_t> randomMidiMessage(const Draw& draw) {
    using Bytes = std::vector<std::uint8_t>;
    const auto byte = [&](int n = 128) { return static_cast<std::uint8_t>(draw(n)); };
    const auto channel = [&] { return static_cast<std::uint8_t>(draw(4) == 0 ? draw(16) : draw(2)); };
    // Effect types of the lists and around them.
    static constexpr std::uint8_t kTypes[] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x10, 0x11, 0x12, 0x13, 0x14,
        0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x7F};
    switch (draw(16)) {
        case 15:
            return {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};  // XG System On
        case 1: {
            const std::uint8_t which[] = {0x00, 0x20, 0x40};
            return {0xF0,
                    0x43,
                    static_cast<std::uint8_t>(0x10 | draw(16)),
                    0x4C,
                    0x02,
                    0x01,
                    which[draw(3)],
                    kTypes[draw(static_cast<int>(sizeof kTypes))],
                    draw(3) == 0 ? byte() : byte(3),
                    0xF7};
        }
        case 2: {  // an XG parameter change: system, effect, part, VL part or anywhere
            const std::uint8_t highs[] = {0x00, 0x02, 0x08, 0x09, byte()};
            Bytes m = {0xF0, 0x43, 0x10, 0x4C, highs[draw(5)], byte(draw(2) == 0 ? 16 : 128), byte(), byte()};
            for (int extra = draw(3); extra > 0; --extra) m.push_back(byte());
            m.push_back(0xF7);
            return m;
        }
        case 3: {  // system exclusive with random data
            Bytes m = {0xF0};
            for (int n = draw(24); n > 0; --n) m.push_back(byte());
            m.push_back(0xF7);
            return m;
        }
        case 4: {
            switch (draw(3)) {
                case 0:
                    return {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};  // GM System On
                case 1:
                    return {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};  // GS Reset
                default:
                    return {0xF0, 0x7F, 0x7F, 0x04, 0x01, byte(), byte(), 0xF7};  // master volume
            }
        }
        case 5:
        case 6:
        case 7: {  // a note, often at either end of the keyboard
            const std::uint8_t key =
                draw(3) == 0 ? static_cast<std::uint8_t>(draw(2) == 0 ? draw(8) : 120 + draw(8)) : byte();
            return {static_cast<std::uint8_t>(0x90 | channel()), key, byte()};
        }
        case 8:
        case 9:
            return {static_cast<std::uint8_t>(0x80 | channel()), byte(), byte()};
        case 10: {  // a bank and program, the VL voices' bank 81 often among them
            const std::uint8_t banks[] = {0, 64, 81, 126, 127, byte()};
            const std::uint8_t c = channel();
            if (draw(2) == 0) return {static_cast<std::uint8_t>(0xB0 | c), 0, banks[draw(6)]};
            if (draw(2) == 0)
                return {static_cast<std::uint8_t>(0xB0 | c), 32, draw(2) == 0 ? std::uint8_t{112} : byte()};
            return {static_cast<std::uint8_t>(0xC0 | c), byte()};
        }
        case 11:
        case 12:
            return {static_cast<std::uint8_t>(0xB0 | channel()), byte(), byte()};
        case 13:
            return {static_cast<std::uint8_t>(0xE0 | channel()), byte(), byte()};
        case 14:
            return {static_cast<std::uint8_t>((draw(2) == 0 ? 0xD0 : 0xA0) | channel()), byte(), byte()};
        default: {  // (0) bytes that need not make a message
            Bytes m;
            for (int n = 1 + draw(4); n > 0; --n) m.push_back(static_cast<std::uint8_t>(draw(256)));
            return m;
        }
    }
}

}  // namespace keyvora::test
