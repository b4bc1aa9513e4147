// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/dsp/EffectEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <utility>

#include "core/xg/XgEffectTypes.h"
#include "synth/dsp/OutputGuard.h"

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
      states_(std::make_unique<std::atomic<int>[]>(types.size())),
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
    if (!effects_.empty()) effects_[kXgStartType]->prepare();  // the start type plays from the start
    reset();
}

EffectEngine::~EffectEngine() = default;

int EffectEngine::checked(int index) const {
    return index >= 0 && index < static_cast<int>(effects_.size()) ? index : -1;
}

void EffectEngine::prepare(int index) {
    index = checked(index);
    if (index >= 0) effects_[static_cast<std::size_t>(index)]->prepare();
    tidy();
}

void EffectEngine::tidy() {
    for (std::size_t index = 0; index < effects_.size(); ++index) {
        int dirty = kDirty;
        if (!states_[index].compare_exchange_strong(dirty, kClearing, std::memory_order_acq_rel)) continue;
        effects_[index]->clear();
        states_[index].store(kClean, std::memory_order_release);
    }
}

bool EffectEngine::take(int index) {
    if (index < 0) return true;
    std::atomic<int>& state = states_[static_cast<std::size_t>(index)];
    int now = state.load(std::memory_order_acquire);
    if (now == kInUse) return true;
    if (now == kClean && state.compare_exchange_strong(now, kInUse, std::memory_order_acq_rel)) return true;
    if (now == kDirty && state.compare_exchange_strong(now, kInUse, std::memory_order_acq_rel)) {
        // No preparing thread silenced it since the renderer let go of it (a type chosen again within its
        // own fade, XG System On on the start type): its pages are in memory, so this faults in none.
        effects_[static_cast<std::size_t>(index)]->clear();
        return true;
    }
    return false;  // being silenced right now
}

void EffectEngine::release(int index) {
    if (index >= 0) states_[static_cast<std::size_t>(index)].store(kDirty, std::memory_order_release);
}

void EffectEngine::select(int index) {
    const int next = checked(index);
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
    if (!take(next)) {
        pending_ = next;
        return;
    }
    previous_ = active_;
    active_ = next;
    fadeLeft_ = fadeFrames_;
}

void EffectEngine::render(int index, const float* inL, const float* inR, float* outL, float* outR,
                          int frames) {
    if (index < 0) {
        std::fill_n(outL, frames, 0.0f);
        std::fill_n(outR, frames, 0.0f);
        return;
    }
    effects_[static_cast<std::size_t>(index)]->compute(inL, inR, outL, outR, frames);
}

void EffectEngine::process(const float* inL, const float* inR, float* outL, float* outR, int frames) {
    for (int done = 0; done < frames;) {
        // A type that could not be taken at its choice (a preparing thread was silencing it) is taken now.
        if (fadeLeft_ == 0 && pending_ != kNone) startFade(std::exchange(pending_, kNone));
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
                release(previous_);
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
    for (int index : {active_, previous_}) {
        if (index >= 0) effects_[static_cast<std::size_t>(index)]->clear();  // the renderer's own
    }
    quietFrames_ = 0;  // what comes next is heard out before the block counts as silent
    outQuietFrames_ = 0;
    if (clears_ != nullptr) clears_->add();
}

void EffectEngine::reset() {
    // What sounded is let go of (a preparing thread silences it before it is chosen again); the start type
    // plays next, silent.
    release(active_);
    release(previous_);
    active_ = previous_ = -1;
    pending_ = kNone;
    fadeLeft_ = 0;
    if (effects_.empty()) return;
    if (take(kXgStartType))
        active_ = kXgStartType;
    else
        pending_ = kXgStartType;
    quietFrames_ = tailFrames_[kXgStartType];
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
