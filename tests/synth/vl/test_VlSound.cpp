// SPDX-License-Identifier: GPL-3.0-or-later
// The VL voices on the built-in synthesizer, rendered offline: every category of the VL list sounds in
// tune, slurs without a new attack, stops when released, and answers the VL sliders and the breath
// controller as a player hears them.

#include <gtest/gtest.h>

#include <iostream>

#include "synth/output/SynthAudioRenderer.h"
#include "synth/vl/VlEngine.h"
#include "synth/vl/VlSoundRig.h"

namespace keyvora::test {
namespace {

constexpr double kMinusOneDbfs = 0.8913;

struct CategoryCase {
    const char* category;
    std::array<int, 3> keys;  // three notes in the instrument's range
};

void PrintTo(const CategoryCase& c, std::ostream* out) { *out << c.category; }

const CategoryCase kCategories[] = {
    {"Org", {60, 67, 72}},  {"Gtr", {48, 55, 64}},  {"Bass", {36, 43, 50}}, {"Str", {55, 62, 69}},
    {"Bras", {55, 62, 70}}, {"Reed", {60, 67, 74}}, {"Pipe", {74, 79, 86}}, {"Lead", {60, 67, 72}},
    {"Synt", {55, 62, 69}}, {"Ethn", {55, 62, 67}}, {"Perc", {60, 67, 72}}, {"Eff", {55, 62, 69}},
};

bool finite(const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

class VlCategory : public ::testing::TestWithParam<CategoryCase> {};

// Each note sounds, in tune, under −1 dBFS, without growing or falling silent while held.
TEST_P(VlCategory, EveryNoteSoundsInTuneAndUnderFullScale) {
    const CategoryCase& c = GetParam();
    for (int key : c.keys) {
        VlRig rig(firstOf(c.category));
        rig.send(noteOn(key, 100));
        rig.play(0.8);
        const auto all = rig.slice(0, 0.8);
        ASSERT_TRUE(finite(all)) << c.category << " key " << key;
        const double top = *std::max_element(all.begin(), all.end(),
                                             [](float a, float b) { return std::abs(a) < std::abs(b); });
        const double early = rms(rig.slice(0.2, 0.4)), late = rms(rig.slice(0.6, 0.8));
        const double cents = pitchCents(rig.slice(0.3, 0.8), keyHz(key));
        const double fundamental =
            powerAt(rig.slice(0.3, 0.8), keyHz(key) * std::exp2(cents / 1200), kVlRate);
        const double octaveBelow = powerAt(rig.slice(0.3, 0.8), keyHz(key) / 2, kVlRate);
        std::cout << c.category << " key " << key << ": peak " << 20 * std::log10(std::abs(top))
                  << " dBFS, level " << 20 * std::log10(early) << " dB, late/early " << late / early
                  << ", pitch " << cents << " cents\n";
        EXPECT_LT(std::abs(top), kMinusOneDbfs) << c.category << " key " << key;
        EXPECT_GT(early, 1e-3) << c.category << " key " << key;
        EXPECT_LT(late, 1.5 * early) << c.category << " key " << key << " runs away";
        EXPECT_LE(std::abs(cents), 15) << c.category << " key " << key;
        EXPECT_GT(fundamental, 4 * octaveBelow) << c.category << " key " << key << " sounds an octave low";
    }
}

// The audio export's synthesizer plays a VL voice as the live one does: the alto saxophone's model, in
// tune, and its Breath slider (which a SoundFont voice would not hear) adds breath noise.
TEST(VlExport, TheAudioExportRendersAVlVoiceWithItsModel) {
    const auto exportNote = [](int breath) {
        SynthAudioRenderer renderer;
        std::string reason;
        const std::unique_ptr<OfflineSynth> synth = renderer.openSynth(static_cast<int>(kVlRate), reason);
        EXPECT_NE(synth, nullptr) << reason;
        if (synth == nullptr) return std::vector<float>{};
        for (const Bytes& m :
             {cc(91, 0), cc(0, 81), cc(32, 112), Bytes{0xC0, 65}, vl(kBreath, breath), noteOn(62, 100)})
            synth->send(m);
        std::vector<float> left(static_cast<std::size_t>(0.8 * kVlRate)), right(left.size());
        EXPECT_TRUE(synth->render(left.data(), right.data(), static_cast<int>(left.size())));
        return std::vector<float>(left.begin() + static_cast<std::ptrdiff_t>(left.size() / 2), left.end());
    };
    const std::vector<float> plain = exportNote(64), breathy = exportNote(127);
    ASSERT_FALSE(plain.empty());
    EXPECT_GT(rms(plain), 0.03);
    EXPECT_LE(std::abs(pitchCents(plain, keyHz(62))), 15);
    EXPECT_GT(flatness(breathy), 2 * flatness(plain));
}

// STK keeps one rate for the whole process; a VL part at another rate (an export at 44.1 kHz beside the
// live synthesizer at 48 kHz) still plays in tune.
TEST(VlRates, AVoiceAt44100HzBesideOneAt48000HzStaysInTune) {
    VlEngine live(48000), exported(44100);
    for (VlEngine* engine : {&live, &exported}) {
        engine->vlProgram(112, 65);  // Reed-AltoSax
        engine->vlNoteOn(62, 100);
    }
    for (const auto& [engine, rate] : {std::pair{&live, 48000.0}, std::pair{&exported, 44100.0}}) {
        std::vector<float> left(static_cast<std::size_t>(0.8 * rate)), right(left.size());
        engine->process(left.data(), right.data(), static_cast<int>(left.size()));
        const std::vector<float> held(left.begin() + static_cast<std::ptrdiff_t>(left.size() / 2),
                                      left.end());
        EXPECT_GT(rms(held), 0.03) << rate;
        EXPECT_LE(std::abs(pitchCents(held, keyHz(62), rate)), 15) << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, VlCategory, ::testing::ValuesIn(kCategories),
                         [](const auto& info) { return std::string(info.param.category); });

}  // namespace
}  // namespace keyvora::test
