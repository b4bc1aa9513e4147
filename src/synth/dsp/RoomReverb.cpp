// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/dsp/RoomReverb.h"

#include <algorithm>
#include <cmath>

#include "synth/dsp/OutputGuard.h"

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
constexpr float kTiny = 1e-20f;         // below this a decaying state is silence (and no denormal)
constexpr float kSilence = 1e-6f;       // -120 dBFS: input and output this small are silence
constexpr double kSettleSeconds = 0.1;  // silent this long, the room has died away (its lines are shorter)

std::size_t scaled(int length, double sampleRate) {
    return static_cast<std::size_t>(std::max(1.0, std::round(length * sampleRate / kTuningRate)));
}

}  // namespace

void RoomReverb::Comb::process(const float* input, float* out, int frames, float feedback, float feedbackStep,
                               float damp, float dampStep) {
    // One comb over the whole block keeps its state in registers.
    float* data = line.data();
    const std::size_t size = line.size();
    std::size_t i = at;
    float s = store;
    for (int n = 0; n < frames; ++n) {
        const float output = data[i];
        s = output * (1 - damp) + s * damp;
        data[i] = input[n] + s * feedback;
        feedback += feedbackStep;
        damp += dampStep;
        out[n] += output;
        if (++i == size) i = 0;
    }
    store = std::abs(s) < kTiny ? 0.0f : s;  // a decayed state is silence (and no denormal)
    at = i;
}

void RoomReverb::AllPass::process(float* samples, int frames) {
    float* data = line.data();
    const std::size_t size = line.size();
    std::size_t i = at;
    for (int n = 0; n < frames; ++n) {
        const float delayed = data[i];
        const float in = samples[n];
        const float stored = in + delayed * kAllPassFeedback;
        data[i] = std::abs(stored) < kTiny ? 0.0f : stored;
        samples[n] = delayed - in;
        if (++i == size) i = 0;
    }
    at = i;
}

RoomReverb::RoomReverb(double sampleRate, ClearCounter* clears)
    : glideFrames_(std::max(1, static_cast<int>(std::lround(sampleRate * kGlideSeconds)))),
      quietFrames_(std::lround(sampleRate * kSettleSeconds)),
      settleFrames_(quietFrames_),
      clears_(clears) {
    input_.assign(kBlock, 0.0f);
    for (int spread : {0, kStereoSpread}) {
        Side& side = spread == 0 ? left_ : right_;
        side.out.assign(kBlock, 0.0f);
        for (int length : kCombLengths)
            side.combs.push_back({std::vector<float>(scaled(length + spread, sampleRate))});
        for (int length : kAllPassLengths)
            side.allPasses.push_back({std::vector<float>(scaled(length + spread, sampleRate))});
    }
    set({});
}

void RoomReverb::set(const ReverbSetting& setting) {
    Values to;
    to.feedback = static_cast<float>(std::clamp(setting.roomSize, 0.0, 1.0)) * kRoomScale + kRoomOffset;
    to.damp = static_cast<float>(std::clamp(setting.damping, 0.0, 1.0)) * kDampScale;
    const float wet = static_cast<float>(std::clamp(setting.level, 0.0, 1.0)) * kWetScale;
    const float width = static_cast<float>(std::clamp(setting.width, 0.0, 1.0));
    to.wetSame = wet * (width / 2 + 0.5f);
    to.wetCross = wet * ((1 - width) / 2);
    target_ = to;
    if (jump_) {
        jump_ = false;
        now_ = target_;
        glideLeft_ = 0;
        return;
    }
    const auto frames = static_cast<float>(glideFrames_);
    step_ = {(to.feedback - now_.feedback) / frames, (to.damp - now_.damp) / frames,
             (to.wetSame - now_.wetSame) / frames, (to.wetCross - now_.wetCross) / frames};
    glideLeft_ = glideFrames_;
}

void RoomReverb::runSides(int n, int gliding, const Values& from, const Values& step) {
    for (Side* side : {&left_, &right_}) {
        std::fill(side->out.begin(), side->out.begin() + n, 0.0f);
        for (Comb& comb : side->combs) {
            comb.process(input_.data(), side->out.data(), gliding, from.feedback, step.feedback, from.damp,
                         step.damp);
            comb.process(input_.data() + gliding, side->out.data() + gliding, n - gliding, target_.feedback,
                         0.0f, target_.damp, 0.0f);
        }
        for (AllPass& allPass : side->allPasses) allPass.process(side->out.data(), n);
    }
}

void RoomReverb::process(const float* inL, const float* inR, float* outL, float* outR, int frames) {
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlock, frames - done);
        // A broken input never enters the room, and a broken output (a runaway) never leaves it: the
        // stretch is silence and the room starts afresh.
        const auto silenceBroken = [&] {
            std::fill(outL + done, outL + done + n, 0.0f);
            std::fill(outR + done, outR + done + n, 0.0f);
            clear();
            if (clears_ != nullptr) clears_->add();
            done += n;
        };
        if (brokenSound(inL + done, n) || brokenSound(inR + done, n)) {
            silenceBroken();
            continue;
        }
        float peak = 0.0f;
        for (int i = 0; i < n; ++i) {
            peak = std::max(peak, std::max(std::abs(inL[done + i]), std::abs(inR[done + i])));
            input_[static_cast<std::size_t>(i)] = (inL[done + i] + inR[done + i]) * kInputGain;
        }
        // The settings glide frame by frame over this stretch, or the part of it the glide has left; past
        // the glide's end they stand at their target.
        const int gliding = std::min(glideLeft_, n);
        const Values from = now_;
        const Values step = gliding > 0 ? step_ : Values{};
        runSides(n, gliding, from, step);
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<float>(i + 1);
            const float wetSame = i < gliding ? from.wetSame + step.wetSame * k : target_.wetSame;
            const float wetCross = i < gliding ? from.wetCross + step.wetCross * k : target_.wetCross;
            const float left = left_.out[static_cast<std::size_t>(i)],
                        right = right_.out[static_cast<std::size_t>(i)];
            outL[done + i] = left * wetSame + right * wetCross;
            outR[done + i] = right * wetSame + left * wetCross;
            // The room's own sound, before the level: a room turned down still holds its tail.
            peak = louder(louder(peak, left * kWetScale), right * kWetScale);
        }
        if (gliding > 0) {
            glideLeft_ -= gliding;
            const auto g = static_cast<float>(gliding);
            now_ = glideLeft_ == 0
                       ? target_
                       : Values{from.feedback + step.feedback * g, from.damp + step.damp * g,
                                from.wetSame + step.wetSame * g, from.wetCross + step.wetCross * g};
        }
        if (brokenSound(outL + done, n) || brokenSound(outR + done, n)) {
            silenceBroken();
            continue;
        }
        quietFrames_ = peak < kSilence ? quietFrames_ + n : 0;
        done += n;
    }
}

void RoomReverb::clear() {
    for (Side* side : {&left_, &right_}) {
        for (Comb& comb : side->combs) {
            std::fill(comb.line.begin(), comb.line.end(), 0.0f);
            comb.store = 0;
        }
        for (AllPass& allPass : side->allPasses) {
            std::fill(allPass.line.begin(), allPass.line.end(), 0.0f);
            allPass.at = 0;
        }
    }
    quietFrames_ = settleFrames_;
}

}  // namespace keyvora
