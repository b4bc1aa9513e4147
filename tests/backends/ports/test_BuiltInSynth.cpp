// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer loaded from its plug-in library, as the program loads it: nothing of it is
// mapped until "MIDI Mapper" opens or an audio export runs, and it is unmapped again once closed. This
// program links none of the synthesizer's libraries itself.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "backends/ports/BuiltInSynth.h"

namespace keyvora {
namespace {

/// The libraries that only the built-in synthesizer needs, as /proc/self/maps names them. (libsndfile
/// stays once loaded: libinstpatch, which FluidSynth brings and which cannot go, needs it.)
const std::vector<std::string> kSynthLibraries = {"keyvora-synth.so", "libfluidsynth.so", "libstk"};

// Reads the process's own memory map. A library is usually mapped in several pieces, each on its
// own line, so a name already found is not added twice. The match is on part of the line, which
// lets "libstk" fit a file name with a version in it.
std::vector<std::string> mappedSynthLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> found;
    for (std::string line; std::getline(maps, line);)
        for (const std::string& library : kSynthLibraries)
            if (line.find(library) != std::string::npos &&
                std::find(found.begin(), found.end(), library) == found.end())
                found.push_back(library);
    std::sort(found.begin(), found.end());
    return found;
}

// Sorted as mappedSynthLibraries() sorts its result, so the two vectors compare equal whatever
// order kSynthLibraries is written in.
std::vector<std::string> allSynthLibraries() {
    std::vector<std::string> all = kSynthLibraries;
    std::sort(all.begin(), all.end());
    return all;
}

SynthOut::Options offline() {
    SynthOut::Options options;
    options.offline = true;
    return options;
}

// The first folder does not exist, so loading works only if the search goes on to the next one.
// Each call makes a loader of its own, and a test that asks loaded() must keep the pointer.
std::shared_ptr<SynthPluginLoader> builtLoader() {
    return std::make_shared<SynthPluginLoader>(
        std::vector<std::string>{"/nonexistent", KEYVORA_TEST_PLUGIN_DIR});
}

/// Opens as the program's start-up does: the open may return while the preparation still runs, and then
/// the connection's settle() tells how the open ended.
MidiResult openAndSettle(PluginSynthOut& synth, std::unique_ptr<OutputConnection>& connection,
                         std::string& detail) {
    MidiResult result = synth.open(0, connection);
    // Tells why the open itself failed; when the open succeeded, the connection's own detail
    // replaces it below.
    detail = synth.failureDetail();
    if (result == midierr::kOk) {
        result = connection->settle();
        // Must be read before the reset on the next line, which destroys the connection the detail
        // comes from.
        detail = connection->failureDetail();
        if (result != midierr::kOk) connection.reset();
    }
    return result;
}

TEST(BuiltInSynthTest, ListingMapsNothingAndClosingUnmapsEverythingOpeningMapped) {
    // A precondition for the whole test: with a library mapped from the start, the later checks
    // could not tell what opening and closing did.
    ASSERT_EQ(mappedSynthLibraries(), std::vector<std::string>{}) << "the test program links the synthesizer";
    auto loader = builtLoader();
    PluginSynthOut synth(loader, offline(), {});
    EXPECT_EQ(synth.deviceCount(), 1);
    EXPECT_EQ(synth.productName(0), "MIDI Mapper");
    EXPECT_EQ(mappedSynthLibraries(), std::vector<std::string>{});

    std::unique_ptr<OutputConnection> connection;
    ASSERT_EQ(synth.open(0, connection), midierr::kOk) << synth.failureDetail();
    EXPECT_EQ(mappedSynthLibraries(), allSynthLibraries());
    const std::array<std::uint8_t, 3> noteOn{0x90, 60, 127};
    EXPECT_EQ(connection->send(noteOn), midierr::kOk);
    std::unique_ptr<OutputConnection> second;
    // One connection at a time: while the first is held, a second open is refused.
    EXPECT_EQ(synth.open(0, second), midierr::kAllocated);

    // Destroying the connection is what closes the synthesizer. The loader and synth objects live
    // on, so the unloading must follow from the end of the connection and not from theirs.
    connection.reset();
    EXPECT_FALSE(loader->loaded());
    EXPECT_EQ(mappedSynthLibraries(), std::vector<std::string>{});
    // And it opens again.
    ASSERT_EQ(synth.open(0, connection), midierr::kOk) << synth.failureDetail();
    EXPECT_EQ(mappedSynthLibraries(), allSynthLibraries());
}

TEST(BuiltInSynthTest, PreparedAheadTheOpenReportsWhatThePreparationMet) {
    QTemporaryDir empty;
    SynthOut::Options noSoundFont = offline();
    noSoundFont.soundFontFolder = empty.path().toStdString();
    // With an empty folder and a fallback that does not exist, no SoundFont can be found.
    // prepareToOpen() returns nothing that is looked at here, so the failure has to come out of
    // the open or of settle(), and openAndSettle() accepts either.
    noSoundFont.fallbackSoundFont = "/nonexistent.sf2";
    PluginSynthOut synth(builtLoader(), noSoundFont, {});
    synth.prepareToOpen(0);
    std::unique_ptr<OutputConnection> connection;
    std::string detail;
    EXPECT_EQ(openAndSettle(synth, connection, detail), midierr::kNoSoundFont);
    EXPECT_EQ(detail, "no .sf2 file in " + noSoundFont.soundFontFolder + " and no /nonexistent.sf2");
    EXPECT_EQ(connection, nullptr);
    EXPECT_EQ(mappedSynthLibraries(), std::vector<std::string>{});

    auto loader = builtLoader();
    PluginSynthOut ready(loader, offline(), {});
    ready.prepareToOpen(0);
    ASSERT_EQ(ready.open(0, connection), midierr::kOk) << ready.failureDetail();
    const std::array<std::uint8_t, 3> noteOn{0x90, 60, 127};
    // Sent before settle(), so the connection must accept messages even if the preparation is
    // still running.
    EXPECT_EQ(connection->send(noteOn), midierr::kOk);
    std::unique_ptr<OutputConnection> second;
    EXPECT_EQ(ready.open(0, second), midierr::kAllocated) << "open, even while still in the making";
    // The mapped libraries are compared only after this, because until settle() returns the
    // preparation may not have loaded them all.
    EXPECT_EQ(connection->settle(), midierr::kOk) << connection->failureDetail();
    EXPECT_EQ(mappedSynthLibraries(), allSynthLibraries());
    connection.reset();
    EXPECT_FALSE(loader->loaded());
    EXPECT_EQ(mappedSynthLibraries(), std::vector<std::string>{});

    // Closed before it was made: the preparation ends, and nothing of it stays.
    ready.prepareToOpen(0);
    ASSERT_EQ(ready.open(0, connection), midierr::kOk) << ready.failureDetail();
    // No settle() comes first, so the preparation may still be running. The checks follow without
    // a wait, which requires the library to be gone by the time the reset returns.
    connection.reset();
    EXPECT_FALSE(loader->loaded());
    EXPECT_EQ(mappedSynthLibraries(), std::vector<std::string>{});
}

TEST(BuiltInSynthTest, WithoutItsLibraryTheSynthesizerAndTheExportSayWhy) {
    QTemporaryDir empty;
    auto loader = std::make_shared<SynthPluginLoader>(std::vector<std::string>{empty.path().toStdString()});
    PluginSynthOut synth(loader, offline(), {});
    synth.prepareToOpen(0);
    std::unique_ptr<OutputConnection> connection;
    std::string detail;
    EXPECT_EQ(openAndSettle(synth, connection, detail), midierr::kSynthFailed);
    EXPECT_EQ(detail, "keyvora-synth.so is in none of " + empty.path().toStdString());

    // Shares the loader with the synthesizer above, so the same search fails and gives the same
    // text, this time through the reason argument and a null result.
    PluginAudioRenderer renderer(loader, offline());
    std::string reason;
    EXPECT_EQ(renderer.openSynth(48000, reason), nullptr);
    EXPECT_EQ(reason, "keyvora-synth.so is in none of " + empty.path().toStdString());
}

TEST(BuiltInSynthTest, AnAudioExportPlaysAndWritesThroughTheLibraryAndLetsItGo) {
    auto loader = builtLoader();
    PluginAudioRenderer renderer(loader, offline());
    std::string reason;
    auto synth = renderer.openSynth(48000, reason);
    ASSERT_NE(synth, nullptr) << reason;
    const std::array<std::uint8_t, 3> noteOn{0x90, 60, 127};
    synth->send(noteOn);
    std::vector<float> left(4800), right(4800);
    // 4800 frames at 48000 per second are a tenth of a second, enough for the note to rise above
    // the threshold checked below.
    ASSERT_TRUE(synth->render(left.data(), right.data(), 4800));
    float peak = 0;
    for (float sample : left) peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.01f);

    QTemporaryDir folder;
    const std::string path = folder.filePath("take.wav").toStdString();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    auto file = renderer.openFile(fd, AudioFileType::Wav, 48000, reason);
    ASSERT_NE(file, nullptr) << reason;
    EXPECT_TRUE(file->write(left.data(), right.data(), 4800));
    EXPECT_TRUE(file->finish());
    // The synthesizer and the file writer each keep the library loaded, so it may go only when the
    // second of them is released.
    synth.reset();
    EXPECT_TRUE(loader->loaded()) << "the file's writer still needs the library";
    // Released before the descriptor is closed, so the writer never outlives the descriptor it was
    // given; the test opened it and closes it itself.
    file.reset();
    ::close(fd);
    EXPECT_EQ(mappedSynthLibraries(), std::vector<std::string>{});

    std::ifstream written(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // Fatal, because substr(8, 4) throws when the file is shorter than 8 bytes.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    // Its data: 4800 frames of two 24-bit samples.
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    // The chunk's size follows its four-letter name, lowest byte first. Here 4800 * 2 * 3 = 28800
    // = 0x7080, stored as 80 70 00 00; read as signed char, the 0x80 would turn negative and spoil
    // the sum, hence unsigned char.
    const auto* size = reinterpret_cast<const unsigned char*>(bytes.data() + data + 4);
    EXPECT_EQ(size[0] | size[1] << 8 | size[2] << 16 | size[3] << 24, 4800 * 2 * 3);
}

}  // namespace
}  // namespace keyvora
