// SPDX-License-Identifier: GPL-3.0-or-later
// The VL voices' physical models at the edges: every voice stays finite and under full scale at every
// key, control value, rate and bend; the brass lips never feed a mode of the bore more than it loses;
// STK never has reason to warn; every category plays in tune at every rate; Pressure at its bottom
// softens every category; breath noise stays under full scale.

#include <gtest/gtest.h>
#include <stk/Stk.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

#include "synth/vl/VlEngine.h"
#include "synth/vl/VlSoundRig.h"

namespace keyvora::test {
namespace {

const double kRates[] = {44100, 48000, 88200, 96000};

/// A VL engine at a rate of its own, rendered in periods of 256 frames.
struct VlTake {
    explicit VlTake(double sampleRate) : rate(sampleRate), engine(sampleRate) {}
    void choose(int bank, int program) { engine.vlProgram(bank, program); }
    void play(double seconds) {
        const auto frames = static_cast<std::size_t>(seconds * rate);
        const std::size_t start = left.size();
        left.resize(start + frames);
        right.resize(start + frames);
        for (std::size_t done = 0; done < frames; done += 256) {
            const int count = static_cast<int>(std::min<std::size_t>(256, frames - done));
            engine.process(left.data() + start + done, right.data() + start + done, count);
        }
    }
    std::vector<float> slice(double from, double to) const {
        const auto first = std::min(left.size(), static_cast<std::size_t>(from * rate));
        const auto last = std::min(left.size(), static_cast<std::size_t>(to * rate));
        return {left.begin() + static_cast<std::ptrdiff_t>(first),
                left.begin() + static_cast<std::ptrdiff_t>(last)};
    }
    /// The largest sample of both channels, infinity when one is not finite.
    double peak() const {
        double most = 0;
        for (const auto* channel : {&left, &right}) {
            for (float s : *channel) most = std::isfinite(s) ? std::max(most, double(std::abs(s))) : INFINITY;
        }
        return most;
    }

    double rate;
    VlEngine engine;
    std::vector<float> left, right;
};

const char* const kCategories[] = {"Org",  "Gtr",  "Bass", "Str",  "Bras", "Reed",
                                   "Pipe", "Lead", "Synt", "Ethn", "Perc", "Eff"};

/// A key in the middle of each category's range.
int middleKey(const std::string& category) {
    if (category == "Bass") return 43;
    if (category == "Pipe") return 74;
    return 60;
}

// Seeded cases over the whole VL list: any voice, key, velocity, slider, controller, bend range and
// rate; the note is bent from one end to the other, slurred to another key and released. Every sample
// is finite and under full scale, and the guard against a broken model never has to act.
TEST(VlBounds, SeededVoicesKeysControlsRatesAndBendsStayFiniteAndUnderFullScale) {
    std::mt19937 random(34);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto voices = vlVoices();
    for (int i = 0; i < 120; ++i) {
        const double rate = kRates[pick(0, 3)];
        const VlVoiceSpec& voice =
            voices[static_cast<std::size_t>(pick(0, static_cast<int>(voices.size()) - 1))];
        const int key = pick(0, 127), other = pick(0, 127), velocity = pick(1, 127);
        const int bendFrom = pick(0, 2) == 0 ? pick(0, 16383) : 16383 * pick(0, 1);
        std::ostringstream described;
        described << "case " << i << ": " << rate << " Hz, voice " << int(voice.program) << "/"
                  << int(voice.bank) << ", key " << key << " then " << other << ", velocity " << velocity
                  << ", bend from " << bendFrom;
        VlTake take(rate);
        take.choose(voice.bank, voice.program);
        for (int low = 0x04; low <= 0x0E; low += 2) {
            const int value = pick(0, 2) == 0 ? 127 * pick(0, 1) : pick(0, 127);
            take.engine.vlParameter(low, value);
            described << ", 09 00 " << low << "=" << value;
        }
        take.engine.vlParameter(0x03, 21);  // controller 21 moves Pressure
        take.engine.vlEqDepth(pick(0, 127));
        for (int controller : {1, 2, 7, 10, 11, 21}) take.engine.vlController(controller, pick(0, 127));
        take.engine.vlChannelPressure(pick(0, 127));
        take.engine.vlController(101, 0);
        take.engine.vlController(100, 0);
        take.engine.vlController(6, pick(0, 24));
        take.engine.vlPitchBend(bendFrom);
        SCOPED_TRACE(described.str());
        take.engine.vlNoteOn(key, velocity);
        take.play(0.1);
        take.engine.vlPitchBend(16383 - bendFrom);
        take.engine.vlNoteOn(other, velocity);
        take.play(0.1);
        take.engine.vlController(123, 0);
        take.play(0.05);
        EXPECT_LT(take.peak(), 1.0);
        EXPECT_EQ(take.engine.clearings(), 0u);
    }
}

struct EdgeCase {
    const char* category;
    double rate;
};

void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.category << " at " << c.rate; }

class VlEdges : public ::testing::TestWithParam<EdgeCase> {};

// Keys 0 and 127 of the category's first voice, key 127 at both ends of the bend (key 0 bent down is
// as low as a model goes either way), with every slider and the breath controller at their bottom and
// at their top, stay finite and under full scale.
TEST_P(VlEdges, TheEndsOfTheKeyboardAndTheBendStayFiniteAndUnderFullScale) {
    const VoiceRow voice = firstOf(GetParam().category);
    for (int key : {0, 127}) {
        for (int bend : {0, 16383}) {
            if (key == 0 && bend != 0) continue;
            for (int setting : {0, 127}) {
                VlTake take(GetParam().rate);
                take.choose(voice.bank, voice.program);
                for (int low = 0x04; low <= 0x0E; low += 2) take.engine.vlParameter(low, setting);
                take.engine.vlController(2, setting);
                take.engine.vlController(7, 127);
                take.engine.vlController(11, 127);
                take.engine.vlPitchBend(bend);
                take.engine.vlNoteOn(key, 127);
                take.play(0.12);
                EXPECT_LT(take.peak(), 1.0)
                    << "key " << key << ", bend " << bend << ", controls at " << setting;
                EXPECT_EQ(take.engine.clearings(), 0u);
            }
        }
    }
}

std::vector<EdgeCase> edgeCases() {
    std::vector<EdgeCase> cases;
    for (const char* category : kCategories) {
        for (double rate : {44100.0, 96000.0}) cases.push_back({category, rate});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(CategoriesAndRates, VlEdges, ::testing::ValuesIn(edgeCases()), [](const auto& info) {
    return std::string(info.param.category) + std::to_string(int(info.param.rate));
});

// The trumpet's high keys (every other one from 96, and each of 121 to 127) are no louder than twice its
// middle D and do not grow while held: the lips never feed one of the bore's lower modes more than it
// loses.
TEST(VlBrassBounds, HighTrumpetKeysStayFiniteAndNoLouderThanTheMiddle) {
    const auto level = [](int key, double& growth) {
        VlTake take(48000);
        take.choose(112, 56);  // Bras-Trumpet
        take.engine.vlNoteOn(key, 100);
        take.play(0.8);
        growth = rms(take.slice(0.6, 0.8)) / rms(take.slice(0.3, 0.5));
        EXPECT_LT(take.peak(), 1.0) << key;
        return rms(take.slice(0.3, 0.8));
    };
    double growth = 0;
    const double middle = level(62, growth);
    ASSERT_GT(middle, 0.01);
    for (int key = 96; key <= 127; key += key < 120 ? 2 : 1) {
        const double high = level(key, growth);
        EXPECT_LT(high, 2.0 * middle) << "key " << key << " against key 62";
        EXPECT_LT(growth, 1.5) << "key " << key << " grows";
    }
}

// With the lips no longer blown, the bore dies away at every third key from 48: it is quieter half a
// second on, as no mode comes back round the loop as loud as it left.
TEST(VlBrassBounds, TheBoreDiesAwayWithoutBreathAtEveryKey) {
    VlModelSet models = makeVlModels(12.0, kVlModelRate);
    VlModel& lips = *models[static_cast<std::size_t>(VlFamily::Brass)];
    const auto loudest = [&lips](int ticks) {
        double most = 0;
        for (int i = 0; i < ticks; ++i) most = std::max(most, std::abs(lips.tick()));
        return most;
    };
    for (int key = 48; key <= 127; key += 3) {
        lips.start(std::min(keyHz(key), 0.45 * kVlModelRate), 1.0);
        while (lips.prime(4096) == 4096) {
        }
        lips.breathe(1.0);
        const double blown = loudest(12000);
        lips.breathe(0.0);
        loudest(4800);
        const double early = loudest(2400);
        loudest(21600);
        const double late = loudest(2400);
        ASSERT_TRUE(std::isfinite(blown)) << key;
        EXPECT_GT(blown, 0.01) << key;
        if (early > 1e-9) {
            EXPECT_LT(late, 0.8 * early) << "key " << key << " rings on without breath";
        }
    }
}

// No setting reaches STK out of range: with STK's warnings shown, a voice of every model family at keys
// 0 to 24 (where a flute's bore is longest), every fourth key above and 124 to 127, both ends of the
// bend and both ends of Embouchure prints nothing.
TEST(VlStk, NoKeyBendOrEmbouchureMakesStkWarn) {
    std::ostringstream printed;
    std::streambuf* const saved = std::cerr.rdbuf(printed.rdbuf());
    for (double rate : {44100.0, 96000.0}) {
        for (std::size_t family = 0; family < kVlFamilyCount; ++family) {
            const auto voices = vlVoices();
            const auto voice = std::find_if(voices.begin(), voices.end(), [family](const VlVoiceSpec& v) {
                return static_cast<std::size_t>(v.family) == family;
            });
            VlEngine engine(rate);
            stk::Stk::showWarnings(true);
            engine.vlProgram(voice->bank, voice->program);
            std::vector<float> left(64), right(64);
            for (int embouchure : {0, 127}) {
                engine.vlParameter(0x06, embouchure);
                for (int key = 0; key < 128; key += key < 24 || key >= 124 ? 1 : 4) {
                    for (int bend : {0, 16383}) {
                        engine.vlPitchBend(bend);
                        engine.vlNoteOn(key, 100);
                        engine.process(left.data(), right.data(), 64);
                        engine.vlNoteOff(key);
                        engine.process(left.data(), right.data(), 64);
                    }
                }
            }
        }
    }
    std::cerr.rdbuf(saved);
    stk::Stk::showWarnings(false);
    EXPECT_EQ(printed.str(), "");
}

struct RateCase {
    const char* category;
    double rate;
};

class VlRatesTune : public ::testing::TestWithParam<RateCase> {};

// The category's first voice plays its key within ±10 cents at 44.1, 48 and 96 kHz.
TEST_P(VlRatesTune, TheVoicePlaysItsKeyInTune) {
    const std::string category = GetParam().category;
    const VoiceRow voice = firstOf(category);
    const int key = middleKey(category);
    VlTake take(GetParam().rate);
    take.choose(voice.bank, voice.program);
    take.engine.vlNoteOn(key, 100);
    take.play(0.6);
    const double cents = pitchCents(take.slice(0.25, 0.6), keyHz(key), GetParam().rate);
    std::cout << category << " at " << GetParam().rate << " Hz: " << cents << " cents\n";
    EXPECT_GT(rms(take.slice(0.25, 0.6)), 1e-3);
    EXPECT_LE(std::abs(cents), 10);
}

std::vector<RateCase> rateCases() {
    std::vector<RateCase> cases;
    for (const char* category : kCategories) {
        for (double rate : {44100.0, 48000.0, 96000.0}) cases.push_back({category, rate});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(CategoriesAndRates, VlRatesTune, ::testing::ValuesIn(rateCases()),
                         [](const auto& info) {
                             return std::string(info.param.category) + std::to_string(int(info.param.rate));
                         });

// Every category's first voice, at Pressure 0, is at least 12 dB softer than at 64.
TEST(VlPressure, AtItsBottomEveryCategoryIsAtLeast12dBSofter) {
    for (const char* category : kCategories) {
        const VoiceRow voice = firstOf(category);
        const auto level = [&](int pressure) {
            VlTake take(48000);
            take.choose(voice.bank, voice.program);
            take.engine.vlParameter(0x04, pressure);
            take.engine.vlNoteOn(middleKey(category), 100);
            take.play(0.6);
            return rms(take.slice(0.25, 0.6));
        };
        const double middle = level(64), bottom = level(0);
        const double db = 20 * std::log10(bottom / middle);
        std::cout << category << ": Pressure 0 is " << db << " dB against 64\n";
        EXPECT_GT(middle, 1e-3) << category;
        EXPECT_LE(db, -12.0) << category;
    }
}

// The first voice of every blown model (reeds, jets, bottles, lips, bows) with Breath and the breath
// controller at 127 stays under full scale at a low, a middle and a high key.
TEST(VlBreath, BreathNoiseStaysUnderFullScale) {
    for (const VlFamily family : {VlFamily::Saxophone, VlFamily::Clarinet, VlFamily::Flute, VlFamily::Bottle,
                                  VlFamily::Brass, VlFamily::Bowed, VlFamily::FreeReed}) {
        const auto voices = vlVoices();
        const VlVoiceSpec& voice = *std::find_if(
            voices.begin(), voices.end(), [family](const VlVoiceSpec& v) { return v.family == family; });
        for (int key : {36, 60, 84}) {
            VlTake take(48000);
            take.choose(voice.bank, voice.program);
            take.engine.vlParameter(0x0C, 127);
            take.engine.vlController(2, 127);
            take.engine.vlController(7, 127);
            take.engine.vlNoteOn(key, 127);
            take.play(0.3);
            EXPECT_LT(take.peak(), 1.0) << int(voice.program) << "/" << int(voice.bank) << " key " << key;
        }
    }
}

// RPN 0 sets the bend's range: 12 semitones up from D4 sounds D5, 7 down sounds G3.
TEST(VlBendRange, Rpn0SetsTheRangeOfTheBend) {
    const VoiceRow guitar = voiceNamed("Gtr-Spanish");
    for (const auto& [range, bend, heard] : {std::tuple{12, 16383, 74}, std::tuple{7, 0, 55}}) {
        VlTake take(48000);
        take.choose(guitar.bank, guitar.program);
        take.engine.vlController(101, 0);
        take.engine.vlController(100, 0);
        take.engine.vlController(6, range);
        take.engine.vlController(38, 0);
        take.engine.vlPitchBend(bend);
        take.engine.vlNoteOn(62, 100);
        take.play(0.8);
        EXPECT_LE(std::abs(pitchCents(take.slice(0.3, 0.8), keyHz(heard))), 10) << range;
    }
}

}  // namespace
}  // namespace keyvora::test
