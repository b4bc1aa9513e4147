/*
 * Turns a stereo input into wet-only reverb. Each frame is summed to mono and fed to two sides,
 * where parallel combs build the decaying tail and serial all-passes then smear it into a dense
 * sound. The sides differ in line length alone, and their outputs are cross-mixed to set the
 * width. The constructor sizes the lines; set() changes coefficients and leaves the sound already
 * in the lines in place, while clear() wipes that sound and keeps the coefficients.
 */
#include "core/synth/RoomReverb.h"

#include <algorithm>
#include <cmath>

namespace keyvora {

namespace {

// Delay lengths in samples at 44.1 kHz: mutually prime, so that the echoes of the combs do not line up; the
// right side's lines are a little longer for a wide image.
constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr double kTuningRate = 44100;

constexpr float kInputGain = 0.015f;  // eight combs summed stay well inside full scale
constexpr float kWetScale = 3.0f;
constexpr float kRoomScale = 0.28f;  // room size 0 to 1: comb feedback 0.7 to 0.98
constexpr float kRoomOffset = 0.7f;
constexpr float kDampScale = 0.4f;
constexpr float kAllPassFeedback = 0.5f;
constexpr float kTiny = 1e-20f;  // below this a decaying state is silence (and no denormal)

// Keeps a line's duration at any rate: 1116 samples become 1215 at 48 kHz. The minimum of one
// matters because the filters read line[at] before they check for the wrap.
std::size_t scaled(int length, double sampleRate) {
    return static_cast<std::size_t>(std::max(1.0, std::round(length * sampleRate / kTuningRate)));
}

}  // namespace

float RoomReverb::Comb::process(float input, float feedback, float damp) {
    const float output = line[at];
    // A one-pole low-pass inside the loop: each trip around the line loses more treble than bass,
    // and a higher damp darkens the tail faster.
    store = output * (1 - damp) + store * damp;
    if (std::abs(store) < kTiny) store = 0;
    line[at] = input + store * feedback;
    if (++at == line.size()) at = 0;
    return output;
}

float RoomReverb::AllPass::process(float input) {
    const float delayed = line[at];
    // A single 1 comes out as -1 at once, then as 1, 0.5, 0.25 and so on, one line length apart.
    line[at] = input + delayed * kAllPassFeedback;
    if (std::abs(line[at]) < kTiny) line[at] = 0;
    if (++at == line.size()) at = 0;
    return delayed - input;
}

float RoomReverb::Side::process(float input, float feedback, float damp) {
    float sum = 0;
    for (Comb& comb : combs) sum += comb.process(input, feedback, damp);
    for (AllPass& allPass : allPasses) sum = allPass.process(sum);
    return sum;
}

RoomReverb::RoomReverb(double sampleRate) {
    for (int spread : {0, kStereoSpread}) {
        Side& side = spread == 0 ? left_ : right_;
        for (int length : kCombLengths)
            side.combs.push_back({std::vector<float>(scaled(length + spread, sampleRate))});
        for (int length : kAllPassLengths)
            side.allPasses.push_back({std::vector<float>(scaled(length + spread, sampleRate))});
    }
    set({});
}

void RoomReverb::set(const ReverbSetting& setting) {
    // Feedback must stay below 1 or the tail would never die; a roomSize of 0.5 gives 0.84.
    feedback_ = static_cast<float>(setting.roomSize) * kRoomScale + kRoomOffset;
    damp_ = static_cast<float>(setting.damping) * kDampScale;
    const float wet = static_cast<float>(std::clamp(setting.level, 0.0, 1.0)) * kWetScale;
    const float width = static_cast<float>(setting.width);
    // Width 1 keeps the sides apart (wet and 0); width 0 gives both outputs the same half-and-half
    // mix, which is mono.
    wetSame_ = wet * (width / 2 + 0.5f);
    wetCross_ = wet * ((1 - width) / 2);
}

void RoomReverb::process(const float* inL, const float* inR, float* outL, float* outR, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float input = (inL[i] + inR[i]) * kInputGain;
        const float left = left_.process(input, feedback_, damp_);
        const float right = right_.process(input, feedback_, damp_);
        outL[i] = left * wetSame_ + right * wetCross_;
        outR[i] = right * wetSame_ + left * wetCross_;
    }
}

void RoomReverb::clear() {
    for (Side* side : {&left_, &right_}) {
        for (Comb& comb : side->combs) {
            std::fill(comb.line.begin(), comb.line.end(), 0.0f);
            comb.store = 0;
        }
        for (AllPass& allPass : side->allPasses) std::fill(allPass.line.begin(), allPass.line.end(), 0.0f);
    }
}

}  // namespace keyvora
