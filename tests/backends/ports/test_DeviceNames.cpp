// SPDX-License-Identifier: GPL-3.0-or-later
// How the backends name their devices and which SoundFont the built-in synthesizer takes.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "backends/rtmidi/RtMidiOut.h"
#include "synth/output/SynthOut.h"

namespace keyvora {
namespace {

// Tables of cases check three functions: two that turn a given name into the one shown, and one
// that picks a SoundFont from a folder. Each case carries a short label, which becomes part of the
// test's name and must therefore be unique in its table and made of letters, digits and
// underscores. The two name tables share this type, while the SoundFont cases list files that the
// test creates in a temporary folder before it searches.
struct NameCase {
    const char* what;
    std::string given;
    std::string shown;
};

// GoogleTest finds this by the argument's type and prints the label in place of the object's raw
// bytes.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }

class CutNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CutNameTest, KeepsAtMost31BytesAndWholeCharacters) {
    EXPECT_EQ(cutProductName(GetParam().given), GetParam().shown);
}

// The limit counts bytes, not characters: "é" and 29 letters fill the 31 bytes with 30 characters.
// A blank at the cut stays, as in the "long" case.
INSTANTIATE_TEST_SUITE_P(
    Names, CutNameTest,
    ::testing::Values(
        NameCase{"short", "Yamaha XG Recorder:midi_in", "Yamaha XG Recorder:midi_in"},
        NameCase{"exactly_31", std::string(31, 'x'), std::string(31, 'x')},
        NameCase{"long", "Yamaha XG Recorder for Keyvora tests:midi_in", "Yamaha XG Recorder for Keyvora "},
        // "é" is two bytes, at 30 and 31: keeping one of them would leave half a character.
        NameCase{"utf8_on_the_edge", std::string(30, 'a') + "\xC3\xA9" + "z", std::string(30, 'a')},
        NameCase{"utf8_inside", "\xC3\xA9" + std::string(40, 'b'), "\xC3\xA9" + std::string(29, 'b')}),
    [](const auto& info) { return std::string(info.param.what); });

class AlsaNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(AlsaNameTest, DropsTheAddressRtMidiAdds) {
    EXPECT_EQ(alsaProductName(GetParam().given), GetParam().shown);
}

// The address goes first and the cut to 31 bytes follows: without " 14:0" the through port's name
// still has 32 bytes and loses its final "0". An ending counts as an address only with numbers on
// both sides of the colon, so " 2:B" stays.
INSTANTIATE_TEST_SUITE_P(
    Names, AlsaNameTest,
    ::testing::Values(NameCase{"usb_device", "UX16:UX16 MIDI 1 20:0", "UX16:UX16 MIDI 1"},
                      NameCase{"through_port_cut", "Midi Through:Midi Through Port-0 14:0",
                               "Midi Through:Midi Through Port-"},
                      NameCase{"no_address", "Yamaha MU1000:Port A", "Yamaha MU1000:Port A"},
                      NameCase{"not_an_address", "Synth:Port 2:B", "Synth:Port 2:B"}),
    [](const auto& info) { return std::string(info.param.what); });

struct SoundFontCase {
    const char* what;
    std::vector<std::string> files;
    std::string chosen;  // empty: none
};

void PrintTo(const SoundFontCase& c, std::ostream* out) { *out << c.what; }

class FindSoundFontTest : public ::testing::TestWithParam<SoundFontCase> {};

TEST_P(FindSoundFontTest, PrefersFluidR3ThenTheSystemDefaultThenTheFirstByName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    for (const std::string& file : GetParam().files) std::ofstream(folder / file) << "RIFF";
    std::filesystem::create_directory(folder / "folder.sf2");  // a folder is not a SoundFont
    // Joining an empty name to the folder would give the folder's path with a slash, not the empty
    // string expected for no match.
    const std::string expected = GetParam().chosen.empty() ? "" : (folder / GetParam().chosen).string();
    EXPECT_EQ(findSoundFont(folder.string()), expected);
}

// By name means byte order, capitals first: "Piano.sf2" comes before "TimGM6mb.sf2" and "b.SF2".
// In the "none" case the directory "folder.sf2" is the only entry with the right ending, so it
// must be passed over.
INSTANTIATE_TEST_SUITE_P(
    Folders, FindSoundFontTest,
    ::testing::Values(
        SoundFontCase{"fluid_first", {"a.sf2", "default-GM.sf2", "FluidR3_GM.sf2"}, "FluidR3_GM.sf2"},
        SoundFontCase{"system_default_next", {"a.sf2", "default-GM.sf2"}, "default-GM.sf2"},
        SoundFontCase{"first_by_name", {"TimGM6mb.sf2", "b.SF2", "Piano.sf2"}, "Piano.sf2"},
        SoundFontCase{"any_case", {"GM.SF2", "notes.txt"}, "GM.SF2"},
        SoundFontCase{"none", {"notes.txt", "sf2"}, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FindSoundFont, AMissingFolderHasNone) { EXPECT_EQ(findSoundFont("/nonexistent/keyvora/sf2"), ""); }

}  // namespace
}  // namespace keyvora
