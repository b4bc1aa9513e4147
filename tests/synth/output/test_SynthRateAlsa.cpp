// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer on an ALSA device that plays only 44.1 kHz (a stand-in sound card of the test's
// own, tests/support/AlsaTestDevice.cpp, which keeps what it plays): the synthesizer asks the device for
// its rate before it is made, so a VL violin and a SoundFont flute play their keys in tune on it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/AudioMeasure.h"
#include "synth/output/AlsaRate.h"
#include "synth/output/SynthOut.h"

namespace keyvora::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

double keyHz(int key) { return 440.0 * std::exp2((key - 69) / 12.0); }

double centsFrom(const std::vector<float>& samples, double hz, double rate) {
    return 1200 * std::log2(dominantFrequency(samples, hz * 0.9, hz * 1.1, rate, hz / 5000) / hz);
}

/// ALSA's configuration for this program: its own devices, and nothing from the user's home.
class AlsaDevices : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder() = fs::temp_directory_path() / ("keyvora-alsa-" + std::to_string(::getpid()));
        fs::create_directories(folder());
        const fs::path conf = folder() / "asound.conf";
        std::ofstream out(conf);
        out << "pcm_type.keyvoratest { lib \"" << KEYVORA_ALSA_TEST_DEVICE << "\" }\n"
            << "pcm.!default { type keyvoratest rate 44100 file \"" << played("default").string() << "\" }\n"
            << "pcm.keyvora44 { type keyvoratest rate 44100 }\n"
            << "pcm.keyvora96 { type keyvoratest rate 96000 }\n"
            << "pcm.keyvoraany { type keyvoratest rate 0 }\n";
        out.close();
        // Read before the first use of ALSA in this program: the system's configuration, then ours.
        ::setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf.string()).c_str(), 1);
        ::setenv("HOME", folder().c_str(), 1);
    }
    static void TearDownTestSuite() { fs::remove_all(folder()); }

    static fs::path& folder() {
        static fs::path path;
        return path;
    }
    static fs::path played(const std::string& device) { return folder() / (device + ".raw"); }

    /// What the device played: left channel, as the file keeps it.
    static std::vector<float> playedLeft(const std::string& device) {
        std::ifstream in(played(device), std::ios::binary);
        std::vector<float> left;
        float frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
        return left;
    }
};

TEST_F(AlsaDevices, TheRateADeviceGrantsIsReadBack) {
    const struct {
        const char* device;
        double asked, granted;
    } cases[] = {
        {"keyvora44", 48000, 44100},  {"keyvora96", 48000, 96000}, {"keyvoraany", 48000, 48000},
        {"keyvoraany", 88200, 88200}, {"nosuchdevice", 48000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(alsaPlaybackRate(c.device, c.asked), c.granted);
    }
}

// The device plays 44.1 kHz only: the synthesizer runs at 44.1 kHz, and a VL violin and a SoundFont flute
// held on it sound their keys within 10 cents.
TEST_F(AlsaDevices, OnADeviceOf44100OnlyTheSynthesizerRunsAtItsRateInTune) {
    SynthOut::Options options;
    options.audioDrivers = {"alsa"};
    options.sampleRate = 48000;
    SynthOut synth(options, SynthOut::JackLink{});
    std::unique_ptr<OutputConnection> connection;
    ASSERT_EQ(synth.open(0, connection), midierr::kOk) << synth.failureDetail();
    EXPECT_EQ(synth.sampleRate(), 44100);

    const auto send = [&](const Bytes& bytes) { EXPECT_EQ(connection->send(bytes), midierr::kOk); };
    // No reverb or chorus on either part.
    for (const Bytes& m : {Bytes{0xB0, 91, 0}, {0xB0, 93, 0}, {0xB1, 91, 0}, {0xB1, 93, 0}}) send(m);
    // The VL violin (bank 81/112, program 40) on channel 1, middle C, for a second.
    for (const Bytes& m : {Bytes{0xB0, 0, 81}, {0xB0, 32, 112}, {0xC0, 40}, {0x90, 60, 100}}) send(m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    send({0x80, 60, 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // A SoundFont flute on channel 2, for a second.
    for (const Bytes& m : {Bytes{0xC1, 73}, {0x91, 72, 100}}) send(m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    connection.reset();  // the device closes and its file is complete

    const std::vector<float> left = playedLeft("default");
    constexpr double kRate = 44100;
    ASSERT_GT(left.size(), static_cast<std::size_t>(2.2 * kRate)) << "the device played in real time";
    // The loudest half second of each note: the violin in the first 1.2 s, the flute after 1.6 s.
    const auto heldPart = [&](double from, double to) {
        const auto begin = static_cast<std::size_t>(from * kRate);
        const auto end = std::min(left.size(), static_cast<std::size_t>(to * kRate));
        return std::vector<float>(left.begin() + static_cast<std::ptrdiff_t>(begin),
                                  left.begin() + static_cast<std::ptrdiff_t>(end));
    };
    const std::vector<float> violin = heldPart(0.5, 1.0);
    const std::vector<float> flute = heldPart(left.size() / kRate - 0.6, left.size() / kRate - 0.1);
    ASSERT_GT(rms(violin), 1e-3) << "the violin sounds";
    ASSERT_GT(rms(flute), 1e-3) << "the flute sounds";
    EXPECT_LE(std::abs(centsFrom(violin, keyHz(60), kRate)), 10);
    EXPECT_LE(std::abs(centsFrom(flute, keyHz(72), kRate)), 10);
}

}  // namespace
}  // namespace keyvora::test
