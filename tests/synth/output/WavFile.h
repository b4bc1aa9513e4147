// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A WAV file read as the format lays it out: the RIFF/WAVE header, the "fmt " chunk and the samples of
// the "data" chunk, 24-bit PCM as numbers from -1 to 1.

#include <cstdint>
#include <string>
#include <vector>

namespace keyvora::test {

// Turns the bytes of a WAV file, already loaded into a string, into header fields and two float
// channels that tests can compare. readWav checks the outer header, then walks the chunks in file
// order, taking the fields from "fmt " and the samples from "data". The first broken rule ends the
// walk with its reason in fault, and whatever was read before it stays filled in, so callers look
// at fault first.
struct WavFile {
    int format = -1;  ///< 1: PCM
    int channels = 0;
    int rate = 0;
    int byteRate = 0;
    int blockAlign = 0;
    int bits = 0;
    std::vector<float> left;
    std::vector<float> right;
    std::string fault;  ///< why the file could not be read; empty when it could
};

inline WavFile readWav(const std::string& file) {
    WavFile out;
    // Little-endian: the highest byte is taken first, so 80 BB 00 00 gives 0xBB80, 48000. The cast
    // to an unsigned byte keeps values from 0x80 up from being sign-extended into the result.
    const auto number = [&file](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(file[at + i]);
        return value;
    };
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) {
        out.fault = "no RIFF/WAVE header";
        return out;
    }
    // The stated size leaves out the id and the size field itself, hence the 8.
    if (number(4, 4) != file.size() - 8) {
        out.fault = "the RIFF size is not the rest of the file";
        return out;
    }
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::string id = file.substr(at, 4);
        const std::uint32_t size = number(at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > file.size()) {
            out.fault = "chunk " + id + " runs past the end";
            return out;
        }
        if (id == "fmt ") {
            out.format = static_cast<int>(number(body, 2));
            out.channels = static_cast<int>(number(body + 2, 2));
            out.rate = static_cast<int>(number(body + 4, 4));
            out.byteRate = static_cast<int>(number(body + 8, 4));
            out.blockAlign = static_cast<int>(number(body + 12, 2));
            out.bits = static_cast<int>(number(body + 14, 2));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || out.bits != 24 || out.channels != 2) {
                out.fault = "samples other than 24-bit stereo";
                return out;
            }
            for (std::size_t s = body; s + 6 <= body + size; s += 6) {
                for (int channel = 0; channel < 2; ++channel) {
                    // The shift up puts the sample's sign bit at bit 31 and the shift down spreads
                    // it: FF FF FF becomes -1, not 16777215.
                    std::int32_t value = static_cast<std::int32_t>(number(s + 3 * channel, 3) << 8) >> 8;
                    (channel == 0 ? out.left : out.right).push_back(static_cast<float>(value) / 8388608.0f);
                }
            }
        }
        // A chunk of odd size is followed by a pad byte that its size does not count: size 5 moves
        // on by 8 + 6.
        at = body + size + (size & 1);
    }
    if (!haveFormat) out.fault = "no fmt chunk";
    return out;
}

}  // namespace keyvora::test
