// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/synth/EffectEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <utility>

#include "core/synth/OutputGuard.h"

namespace keyvora {

namespace {

constexpr double kFadeSeconds = 0.02;
constexpr float kQuiet = 1e-8f;    // -160 dB: an input this small counts as silence
constexpr float kSilence = 1e-6f;  // -120 dBFS: an output this small is silence
// No type leaves a longer silence between two of its repeats, so an output silent this long holds no
// repeat still to come.
constexpr double kGapSeconds = 1.5;
constexpr int kTaps = 24;  // taps a side of the reflection family (TAPS in dsp/keyvora.lib)

float settingOf(const EffectPreset& type, std::string_view label) {
    for (const EffectSetting& s : type.settings)
        if (label == s.label) return s.value;
    return 0.0f;
}

// The reflection family's taps: their times spread over the span after the initial delay, a little
// irregular, with the level running as the pattern's shape says; each side its own, and the whole at
// unity energy.
void setTaps(FaustEffect& effect, const EffectPreset& type) {
    const float initial = settingOf(type, "initial");
    const float span = settingOf(type, "span");
    static constexpr std::array<std::array<const char*, 2>, 2> kNames{{{"tl", "gl"}, {"tr", "gr"}}};
    for (int side = 0; side < 2; ++side) {
        std::uint32_t seed = 12345u + 977u * static_cast<std::uint32_t>(side);
        auto random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        std::array<float, kTaps> times{}, gains{};
        float energy = 0.0f;
        for (int i = 0; i < kTaps; ++i) {
            const float pos = (static_cast<float>(i) + 0.5f + 0.8f * (random() - 0.5f)) / kTaps;
            const float sign = random() < 0.5f ? -1.0f : 1.0f;
            float level = 1.0f;
            switch (type.taps) {
                case TapShape::Early:
                    level = std::pow(1.0f - pos, 1.5f);
                    break;
                case TapShape::Random:
                    level = (0.3f + 0.7f * random()) * (1.0f - 0.5f * pos);
                    break;
                case TapShape::Gate:
                    level = 1.0f;
                    break;
                case TapShape::Reverse:
                    level = 0.1f + 0.9f * std::pow(pos, 1.5f);
                    break;
                case TapShape::None:
                    break;
            }
            times[i] = initial + span * pos;
            gains[i] = sign * level;
            energy += level * level;
        }
        const float norm = 1.0f / std::sqrt(energy);
        for (int i = 0; i < kTaps; ++i) {
            const std::string index = std::to_string(i);
            effect.set((std::string(kNames[side][0]) + index).c_str(), times[i]);
            effect.set((std::string(kNames[side][1]) + index).c_str(), gains[i] * norm);
        }
    }
}

}  // namespace

EffectEngine::EffectEngine(std::span<const EffectPreset> types, double sampleRate, ClearCounter* clears)
    : types_(types),
      played_(types.size(), 0),
      clears_(clears),
      fadeFrames_(std::max(1, static_cast<int>(sampleRate * kFadeSeconds))),
      gapFrames_(std::lround(sampleRate * kGapSeconds)) {
    const int rate = static_cast<int>(std::lround(sampleRate));
    for (const EffectPreset& type : types_) {
        auto effect = std::make_unique<FaustEffect>(type.family, rate);
        for (const EffectSetting& s : type.settings) {
            const std::string_view label = s.label;
            if (type.taps != TapShape::None && (label == "initial" || label == "span")) continue;
            effect->set(s.label, s.value);
        }
        if (type.taps != TapShape::None) setTaps(*effect, type);
        effects_.push_back(std::move(effect));
        tailFrames_.push_back(static_cast<long>(type.tailSeconds * sampleRate));
    }
    if (!effects_.empty()) effects_[0]->prepare();  // the start type plays from the start
    reset();
}

EffectEngine::~EffectEngine() = default;

int EffectEngine::find(int msb, int lsb) const {
    int first = -1;
    for (int i = 0; i < static_cast<int>(types_.size()); ++i) {
        if (types_[i].msb != msb) continue;
        if (types_[i].lsb == lsb) return i;
        if (first < 0 && types_[i].lsb == 0) first = i;
    }
    return first;
}

void EffectEngine::prepare(int msb, int lsb) {
    const int index = find(msb, lsb);
    if (index >= 0) effects_[static_cast<std::size_t>(index)]->prepare();
}

void EffectEngine::select(int msb, int lsb) {
    const int next = find(msb, lsb);
    if (fadeLeft_ > 0) {
        // A fade is under way: the newest choice follows once it ends (back to the type that is fading out
        // turns the fade round instead).
        if (next == previous_) {
            std::swap(active_, previous_);
            fadeLeft_ = fadeFrames_ - fadeLeft_;
            pending_ = kNone;
        } else {
            pending_ = next == active_ ? kNone : next;
        }
        return;
    }
    startFade(next);
}

void EffectEngine::startFade(int next) {
    if (next == active_) return;
    previous_ = active_;
    active_ = next;
    clearType(active_);
    fadeLeft_ = fadeFrames_;
}

void EffectEngine::clearType(int index) {
    if (index < 0 || played_[static_cast<std::size_t>(index)] == 0) return;
    // Its pages are in memory since it played: clearing writes them and faults in none.
    effects_[static_cast<std::size_t>(index)]->clear();
    played_[static_cast<std::size_t>(index)] = 0;
}

void EffectEngine::render(int index, const float* inL, const float* inR, float* outL, float* outR,
                          int frames) {
    if (index < 0) {
        std::fill_n(outL, frames, 0.0f);
        std::fill_n(outR, frames, 0.0f);
        return;
    }
    played_[static_cast<std::size_t>(index)] = 1;
    effects_[static_cast<std::size_t>(index)]->compute(inL, inR, outL, outR, frames);
}

void EffectEngine::process(const float* inL, const float* inR, float* outL, float* outR, int frames) {
    for (int done = 0; done < frames;) {
        const int n = std::min(kChunk, frames - done);
        const float* l = inL + done;
        const float* r = inR + done;
        if (brokenSound(l, n) || brokenSound(r, n)) {
            // A broken input would hide in a state that bounds its output (a level detector, a shaper):
            // it never enters. The stretch is silence, and what sounded starts afresh.
            silenceBroken(outL + done, outR + done, n);
            done += n;
            continue;
        }
        bool quiet = true;
        for (int i = 0; i < n && quiet; ++i) quiet = std::abs(l[i]) < kQuiet && std::abs(r[i]) < kQuiet;
        quietFrames_ = quiet ? quietFrames_ + n : 0;

        render(active_, l, r, newL_.data(), newR_.data(), n);
        if (fadeLeft_ > 0) {
            render(previous_, l, r, oldL_.data(), oldR_.data(), n);
            for (int i = 0; i < n; ++i) {
                const double progress = static_cast<double>(fadeFrames_ - fadeLeft_) / fadeFrames_;
                const float in = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * progress));
                outL[done + i] = in * newL_[i] + (1.0f - in) * oldL_[i];
                outR[done + i] = in * newR_[i] + (1.0f - in) * oldR_[i];
                if (fadeLeft_ > 0) --fadeLeft_;
            }
            if (fadeLeft_ == 0) {
                previous_ = -1;
                if (pending_ != kNone) startFade(std::exchange(pending_, kNone));
            }
        } else {
            std::copy_n(newL_.data(), n, outL + done);
            std::copy_n(newR_.data(), n, outR + done);
        }
        // A poisoned or runaway state would sound again at the next send: the types that made this start
        // afresh, and the stretch is silence.
        if (brokenSound(outL + done, n) || brokenSound(outR + done, n))
            silenceBroken(outL + done, outR + done, n);
        float top = 0.0f;
        for (int i = 0; i < n; ++i) top = louder(louder(top, outL[done + i]), outR[done + i]);
        outQuietFrames_ = top < kSilence ? outQuietFrames_ + n : 0;
        done += n;
    }
}

void EffectEngine::silenceBroken(float* outL, float* outR, int frames) {
    std::fill_n(outL, frames, 0.0f);
    std::fill_n(outR, frames, 0.0f);
    clearType(active_);
    clearType(previous_);
    quietFrames_ = 0;  // what comes next is heard out before the block counts as silent
    outQuietFrames_ = 0;
    if (clears_ != nullptr) clears_->add();
}

void EffectEngine::reset() {
    // What sounds now, and the start type, which plays next, start from silence; any other type that has
    // played is cleared when it is chosen again (startFade).
    clearType(active_);
    clearType(previous_);
    clearType(0);
    active_ = 0;
    previous_ = -1;
    pending_ = kNone;
    fadeLeft_ = 0;
    quietFrames_ = tailFrames_.empty() ? 0 : tailFrames_[0];
    outQuietFrames_ = gapFrames_;
}

bool EffectEngine::silent() const {
    if (fadeLeft_ > 0) return false;
    if (active_ < 0) return true;
    // The type's tail has had its time, and what comes out has been silent for long enough that no repeat
    // is still on its way.
    const long tail = tailFrames_[active_];
    return quietFrames_ >= tail && outQuietFrames_ >= std::min(tail, gapFrames_);
}

}  // namespace keyvora
