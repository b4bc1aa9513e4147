// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/dsp/EffectTypes.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "core/xg/XgEffectTypes.h"

// XG's default parameters for each type, turned into the units the DSP families take. Feedback levels are
// XG's -63..+63 over 64; depths and levels XG's 0..127 over 127; frequencies, times and gains are XG's table
// values. Where XG leaves a figure to the device (a depth's reach in milliseconds, a reflection pattern's
// span, a cabinet), the figure is our own choice and says so.

namespace keyvora {

namespace {

using S = EffectSetting;
constexpr float fb(int xg) { return static_cast<float>(xg - 64) / 64.0f; }
constexpr float share(int xg) { return static_cast<float>(xg) / 127.0f; }
// Our choice: a modulation depth of 127 sweeps the delay over 6 ms.
constexpr float sweepMs(int xg) { return share(xg) * 6.0f; }

// Delays.
constexpr std::array delayLcr{S{"lch", 333.3f},     S{"rch", 166.7f},      S{"cch", 500.0f},
                              S{"fbdelay", 500.0f}, S{"feedback", fb(74)}, S{"clevel", share(100)}};
constexpr std::array delayLr{S{"lch", 250.0f}, S{"rch", 375.0f}, S{"fbdelay1", 375.2f}, S{"fbdelay2", 375.0f},
                             S{"feedback", fb(87)}};
constexpr std::array echo{S{"lch1", 170.0f},      S{"lfeedback", fb(80)}, S{"rch1", 178.0f},
                          S{"rfeedback", fb(80)}, S{"lch2", 170.0f},      S{"rch2", 178.0f},
                          S{"level2", 0.0f}};
constexpr std::array crossDelay{S{"ltor", 170.0f}, S{"rtol", 175.0f}, S{"feedback", fb(111)},
                                S{"input", 1.0f}};
constexpr std::array karaoke1{S{"delay", 198.5f}, S{"feedback", fb(97)}, S{"hpf", 10.0f}, S{"lpf", 5000.0f}};
constexpr std::array karaoke2{S{"delay", 173.3f}, S{"feedback", fb(105)}, S{"hpf", 10.0f}, S{"lpf", 6300.0f}};
constexpr std::array karaoke3{S{"delay", 135.5f}, S{"feedback", fb(110)}, S{"hpf", 100.0f},
                              S{"lpf", 9000.0f}};

// Reflections: the filters here, the taps from the pattern (EffectEngine.cpp). Initial delays: ER 25.3 ms,
// Gate Reverb 3.2 ms, Reverse Gate 4.8 ms; the span is our choice from XG's room size (ER: 25 ms a unit,
// gates: 100 ms a unit).
constexpr std::array er1{S{"hpf", 10.0f}, S{"lpf", 4000.0f}, S{"initial", 25.3f}, S{"span", 3.1f * 25.0f}};
constexpr std::array er2{S{"hpf", 28.0f}, S{"lpf", 4000.0f}, S{"initial", 25.3f}, S{"span", 1.2f * 25.0f}};
constexpr std::array gate{S{"hpf", 10.0f}, S{"lpf", 3200.0f}, S{"initial", 3.2f}, S{"span", 2.5f * 100.0f}};
constexpr std::array reverse{S{"hpf", 10.0f}, S{"lpf", 4500.0f}, S{"initial", 4.8f},
                             S{"span", 3.1f * 100.0f}};

// Modulation: LFO rate (XG's LFO table), depth, delay offset (XG's table), feedback, mono or stereo input,
// and XG's EQ (low band at 500 Hz: its gain; high band: frequency and gain). The voices: a chorus has one a
// side, a quarter turn of the LFO apart; a celeste three LFO phases a third of a turn apart; a flanger XG's
// -180 degrees between the sides; Symphonic four voices a quarter turn apart.
struct Modulated {
    float rate;
    int depth, fbLevel;
    float offsetMs;
    bool stereo;
    float lowGain, highFreq, highGain;
};
enum class Voices { Chorus, Celeste, Flanger, Symphonic };

constexpr std::array<S, 14> modulation(Voices voices, Modulated m) {
    constexpr std::array<std::array<float, 5>, 4> kPhases{{
        {0.0f, 0.0f, 0.25f, 0.0f, 0.0f},          // chorus: pl1, pl2, pr1, pr2, the second voice's level
        {0.0f, 0.3333f, 0.6667f, 0.3333f, 0.7f},  // celeste
        {0.0f, 0.0f, -0.5f, 0.0f, 0.0f},          // flanger
        {0.0f, 0.5f, 0.25f, 0.75f, 1.0f},         // symphonic
    }};
    const auto& p = kPhases[static_cast<std::size_t>(voices)];
    return {S{"rate", m.rate},
            S{"depth", sweepMs(m.depth)},
            S{"offset", m.offsetMs},
            S{"feedback", fb(m.fbLevel)},
            S{"pl1", p[0]},
            S{"pl2", p[1]},
            S{"pr1", p[2]},
            S{"pr2", p[3]},
            S{"voice2", p[4]},
            S{"mono", m.stereo ? 0.0f : 1.0f},
            S{"lowfreq", 500.0f},
            S{"lowgain", m.lowGain},
            S{"highfreq", m.highFreq},
            S{"highgain", m.highGain}};
}

// The settings of the lighter forms (ModulationFlat, ChorusFlat) for a type that fits them: one whose EQ is
// flat and, for ChorusFlat, whose second voice is silent. A type that does not fit stops the build. The
// flangers keep the EQ's stage even where it is flat: its phase sets where their sweep meets the dry sound.
constexpr float setting(const std::array<S, 14>& all, std::string_view label) {
    for (const S& s : all) {
        if (label == s.label) return s.value;
    }
    throw "no such setting";
}
constexpr std::array<S, 10> flat(const std::array<S, 14>& all) {
    if (setting(all, "lowgain") != 0.0f || setting(all, "highgain") != 0.0f) throw "the EQ is not flat";
    std::array<S, 10> kept{};
    for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = all[i];  // up to "mono": the EQ's are the last
    return kept;
}
constexpr std::array<S, 7> oneVoice(const std::array<S, 14>& all) {
    if (setting(all, "voice2") != 0.0f) throw "the second voice sounds";
    const auto kept = flat(all);
    return {kept[0],
            kept[1],
            kept[2],
            kept[3],
            S{"pl1", setting(all, "pl1")},
            S{"pr1", setting(all, "pr1")},
            S{"mono", setting(all, "mono")}};
}

constexpr auto chorus1 = oneVoice(modulation(Voices::Chorus, {0.25f, 54, 77, 17.1f, false, 0, 4000, 0}));
constexpr auto chorus2 = modulation(Voices::Chorus, {0.34f, 63, 64, 3.0f, false, -2, 2500, -6});
constexpr auto chorus3 = modulation(Voices::Chorus, {0.17f, 44, 64, 23.3f, false, 0, 4000, 2});
constexpr auto chorus4 = oneVoice(modulation(Voices::Chorus, {0.38f, 32, 69, 14.4f, true, 0, 4000, 0}));
constexpr auto celeste1 = flat(modulation(Voices::Celeste, {0.50f, 32, 64, 0.0f, false, 0, 4000, 0}));
constexpr auto celeste2 = modulation(Voices::Celeste, {1.18f, 18, 90, 0.2f, false, -2, 2500, -4});
constexpr auto celeste3 = modulation(Voices::Celeste, {0.17f, 63, 44, 0.2f, false, 0, 4000, 4});
constexpr auto celeste4 = modulation(Voices::Celeste, {0.34f, 29, 64, 0.0f, true, 0, 7000, 2});
constexpr auto flanger1 = modulation(Voices::Flanger, {0.59f, 14, 104, 0.2f, false, 0, 4000, 0});
constexpr auto flanger2 = modulation(Voices::Flanger, {1.35f, 17, 26, 0.2f, false, 0, 4000, -4});
constexpr auto flanger3 = modulation(Voices::Flanger, {0.17f, 109, 109, 0.2f, false, 0, 4000, 0});
constexpr auto symphonic = flat(modulation(Voices::Symphonic, {0.50f, 25, 64, 1.6f, false, 0, 4000, 0}));

// Rotary speaker: LFO 4.54 Hz, depth 35; EQ 315 Hz -4 dB, 3.6 kHz -10 dB.
constexpr std::array rotary{S{"rate", 4.54f},    S{"depth", share(35)},  S{"lowfreq", 315.0f},
                            S{"lowgain", -4.0f}, S{"highfreq", 3600.0f}, S{"highgain", -10.0f}};
// Tremolo: LFO 4.88 Hz, AM depth 56, no phase difference; Auto Pan: LFO 3.70 Hz, L/R depth 80.
constexpr std::array tremolo{S{"rate", 4.88f}, S{"depth", share(56)}, S{"phase", 0.0f}, S{"pan", 0.0f}};
constexpr std::array autoPan{S{"rate", 3.70f}, S{"depth", share(80)}, S{"phase", 0.0f}, S{"pan", 1.0f}};
// Phasers: LFO 0.34 Hz, depth 111 (our choice: 4 octaves at 127), phase shift offset 74 (our choice: the
// lowest corner 100 Hz times 2^(offset/127*4)); Phaser 2 with XG's -180 degrees between the sides.
constexpr std::array phaser1{S{"rate", 0.34f}, S{"base", 503.0f}, S{"octaves", share(111) * 4.0f},
                             S{"feedback", fb(104)}, S{"phase", 0.0f}};
constexpr std::array phaser2{S{"rate", 0.34f}, S{"base", 503.0f}, S{"octaves", share(111) * 4.0f},
                             S{"feedback", fb(108)}, S{"phase", -0.5f}};
// Drive: drive, EQ low (frequency, gain), LPF, output level (our choice: 64 is unity), EQ mid (frequency,
// gain, width as Q), edge.
constexpr std::array distortion{S{"drive", share(40)}, S{"lowfreq", 200.0f},      S{"lowgain", 8.0f},
                                S{"lpf", 9000.0f},     S{"level", 48.0f / 64.0f}, S{"midfreq", 2800.0f},
                                S{"midgain", 10.0f},   S{"midq", 1.0f},           S{"edge", share(120)},
                                S{"hpf", 10.0f}};
constexpr std::array overdrive{S{"drive", share(29)}, S{"lowfreq", 315.0f},      S{"lowgain", 4.0f},
                               S{"lpf", 3600.0f},     S{"level", 55.0f / 64.0f}, S{"midfreq", 2200.0f},
                               S{"midgain", 8.0f},    S{"midq", 1.0f},           S{"edge", share(104)},
                               S{"hpf", 10.0f}};
// Amp Sim: drive 39, amp type Stack (our choice of cabinet: 90 Hz high-pass, +4 dB at 700 Hz), LPF 5 kHz,
// level 55, edge 112.
constexpr std::array ampSim{S{"drive", share(39)}, S{"lowfreq", 100.0f},      S{"lowgain", 0.0f},
                            S{"lpf", 5000.0f},     S{"level", 55.0f / 64.0f}, S{"midfreq", 700.0f},
                            S{"midgain", 4.0f},    S{"midq", 0.8f},           S{"edge", share(112)},
                            S{"hpf", 90.0f}};
// 3 Band EQ (mono): low 500 Hz +6 dB, mid 1 kHz -4 dB width 1.0, high 4 kHz +6 dB.
constexpr std::array eq3{S{"lowfreq", 500.0f}, S{"lowgain", 6.0f}, S{"midfreq", 1000.0f},
                         S{"midgain", -4.0f},  S{"midq", 1.0f},    S{"highfreq", 4000.0f},
                         S{"highgain", 6.0f},  S{"mono", 1.0f}};
// 2 Band EQ (stereo): low 500 Hz +6 dB, high 4 kHz +6 dB.
constexpr std::array eq2{S{"lowfreq", 500.0f}, S{"lowgain", 6.0f}, S{"midfreq", 1000.0f},
                         S{"midgain", 0.0f},   S{"midq", 1.0f},    S{"highfreq", 4000.0f},
                         S{"highgain", 6.0f},  S{"mono", 0.0f}};
// Auto Wah: LFO 3.20 Hz, depth 56 (our choice: one octave at 127), cutoff offset 39 (our choice: 250 Hz
// times 2^(offset/127*3)), resonance 2.5, EQ low 500 Hz +2 dB; the input's level opens it by up to
// three octaves (our choice).
constexpr std::array autoWah{S{"rate", 3.20f},  S{"lfooctaves", share(56)}, S{"base", 472.0f},
                             S{"q", 2.5f},      S{"envoctaves", 3.0f},      S{"lowfreq", 500.0f},
                             S{"lowgain", 2.0f}};

using F = EffectFamily;
constexpr std::array kVariation{
    EffectPreset{"Delay LCR", F::DelayLcr, delayLcr, TapShape::None, 5.0f},
    EffectPreset{"Delay LR", F::DelayLr, delayLr, TapShape::None, 6.0f},
    EffectPreset{"Echo", F::Echo, echo, TapShape::None, 2.5f},
    EffectPreset{"Cross Delay", F::CrossDelay, crossDelay, TapShape::None, 16.0f},
    EffectPreset{"ER 1", F::Reflections, er1, TapShape::Early, 1.0f},
    EffectPreset{"ER 2", F::Reflections, er2, TapShape::Random, 1.0f},
    EffectPreset{"Gate Reverb", F::Reflections, gate, TapShape::Gate, 1.0f},
    EffectPreset{"Reverse Gate", F::Reflections, reverse, TapShape::Reverse, 1.0f},
    EffectPreset{"Karaoke 1", F::Karaoke, karaoke1, TapShape::None, 5.0f},
    EffectPreset{"Karaoke 2", F::Karaoke, karaoke2, TapShape::None, 6.0f},
    EffectPreset{"Karaoke 3", F::Karaoke, karaoke3, TapShape::None, 6.5f},
    EffectPreset{"Symphonic", F::ModulationFlat, symphonic},
    EffectPreset{"Rotary Spk", F::Rotary, rotary},
    EffectPreset{"Tremolo", F::Amplitude, tremolo},
    EffectPreset{"Auto Pan", F::Amplitude, autoPan},
    EffectPreset{"Phaser 1", F::Phaser6, phaser1},
    EffectPreset{"Phaser 2", F::Phaser5, phaser2},
    EffectPreset{"Distortion", F::Drive, distortion},
    EffectPreset{"Overdrive", F::Drive, overdrive},
    EffectPreset{"Amp Sim", F::Drive, ampSim},
    EffectPreset{"3 Band Eq", F::Equaliser, eq3},
    EffectPreset{"2 Band Eq", F::Equaliser, eq2},
    EffectPreset{"Auto Wah", F::AutoWah, autoWah},
    EffectPreset{"Thru", F::Thru, {}, TapShape::None, 0.0f},
};

constexpr std::array kChorus{
    EffectPreset{"Chorus 1", F::ChorusFlat, chorus1, TapShape::None, 1.0f},
    EffectPreset{"Chorus 2", F::Modulation, chorus2, TapShape::None, 1.0f},
    EffectPreset{"Chorus 3", F::Modulation, chorus3, TapShape::None, 1.0f},
    EffectPreset{"Chorus 4", F::ChorusFlat, chorus4, TapShape::None, 1.0f},
    EffectPreset{"Celeste 1", F::ModulationFlat, celeste1, TapShape::None, 1.0f},
    EffectPreset{"Celeste 2", F::Modulation, celeste2, TapShape::None, 1.0f},
    EffectPreset{"Celeste 3", F::Modulation, celeste3, TapShape::None, 1.0f},
    EffectPreset{"Celeste 4", F::Modulation, celeste4, TapShape::None, 1.0f},
    EffectPreset{"Flanger 1", F::Modulation, flanger1, TapShape::None, 1.0f},
    EffectPreset{"Flanger 2", F::Modulation, flanger2, TapShape::None, 1.0f},
    EffectPreset{"Flanger 3", F::Modulation, flanger3, TapShape::None, 1.0f},
};

static_assert(followsCatalogue(XgBlock::Variation, kVariation), "a preset for each variation type, in order");
static_assert(followsCatalogue(XgBlock::Chorus, kChorus), "a preset for each chorus type, in order");

}  // namespace

std::span<const EffectPreset> variationTypes() { return kVariation; }
std::span<const EffectPreset> chorusTypes() { return kChorus; }

}  // namespace keyvora
