// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/dsp/XgMixer.h"

#include <algorithm>
#include <cmath>

#include "synth/dsp/EffectBlocks.h"
#include "synth/dsp/OutputGuard.h"
#include "synth/dsp/RoomReverb.h"

namespace keyvora {

namespace {

// The room takes 0.8 of a part at full send: at the start send (40) its tail sounds about as loud as
// FluidSynth's own reverb did (-2 dB), at 127 a little louder (+2 dB); send 0 is no reverb at all. The
// chorus and the variation take the part as it is.
constexpr float kReverbSendScale = 0.4f;

/// A part's level as a gain: the dry level follows the same square law as a part's volume, the sends are
/// linear.
float partGain(XgPartLevel level, int value) {
    const float share = static_cast<float>(value) / 127;
    switch (level) {
        case XgPartLevel::Dry:
            return share * share;
        case XgPartLevel::Reverb:
            return share * kReverbSendScale;
        default:
            return share;
    }
}

/// An effect block's return or send: 64 is unity gain, 127 about +6 dB.
float effectGain(int value) { return static_cast<float>(value) / 64; }

}  // namespace

XgMixer::XgMixer(double sampleRate, ClearCounter* clears)
    : glideFrames_(std::max(1, static_cast<int>(std::lround(sampleRate * kGlideSeconds)))),
      counter_(clears),
      variation_(std::make_unique<VariationBlock>(sampleRate, clears)),
      chorus_(std::make_unique<ChorusBlock>(sampleRate, clears)),
      reverb_(std::make_unique<RoomReverb>(sampleRate, clears)) {
    for (auto& buffer : parts_) buffer.assign(kBlockFrames, 0.0f);
    for (Bus* bus : {&reverbIn_, &chorusIn_, &variationIn_, &wet_}) {
        bus->left.assign(kBlockFrames, 0.0f);
        bus->right.assign(kBlockFrames, 0.0f);
    }
    // XG's start levels, except that no part sends anything before the XG layer's start state says so.
    constexpr auto kDry = static_cast<std::size_t>(XgPartLevel::Dry);
    for (auto& levels : partLevels_) {
        for (std::size_t level = 0; level < kXgPartLevelCount; ++level) levels[level] = 0;
        levels[kDry] = kXgPartStart[kDry];
    }
    for (const XgEffectLevelRow& row : kXgEffectLevels)
        effectLevels_[static_cast<std::size_t>(row.level)] = row.start;
    // The levels start where they stand, without a glide.
    for (auto& gains : gains_) {
        Glide& dry = gains[static_cast<std::size_t>(XgPartLevel::Dry)];
        dry.value = dry.target = 1;
    }
    for (std::size_t level = 0; level < kXgEffectLevelCount; ++level) {
        effectGains_[level].value = effectGains_[level].target = effectGain(effectLevels_[level].load());
    }
}

XgMixer::~XgMixer() = default;

void XgMixer::setPartLevel(int channel, XgPartLevel level, int value) {
    if (channel < 0 || channel >= kParts) return;
    partLevels_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(level)].store(
        std::clamp(value, 0, 127), std::memory_order_relaxed);
}

void XgMixer::setEffectLevel(XgEffectLevel level, int value) {
    effectLevels_[static_cast<std::size_t>(level)].store(std::clamp(value, 0, 127),
                                                         std::memory_order_relaxed);
}

void XgMixer::setChorusType(int type) {
    chorus_->prepareType(type);
    chorusType_.store(type, std::memory_order_release);
}

void XgMixer::setVariationType(int type) {
    variation_->prepareType(type);
    variationType_.store(type, std::memory_order_release);
}

void XgMixer::setReverb(const ReverbSetting& setting) {
    reverbSetting_.write({static_cast<float>(setting.roomSize), static_cast<float>(setting.damping),
                          static_cast<float>(setting.width), static_cast<float>(setting.level)});
}

void XgMixer::clear() { clears_.fetch_add(1, std::memory_order_release); }

void XgMixer::aim(Glide& glide, float target) const {
    if (target == glide.target) return;
    glide.target = target;
    glide.left = glideFrames_;
    glide.step = (target - glide.value) / static_cast<float>(glideFrames_);
}

void XgMixer::takeSettings() {
    const unsigned clears = clears_.load(std::memory_order_acquire);
    clearedInMix_ = clears != appliedClears_;
    if (clearedInMix_) {
        appliedClears_ = clears;
        variation_->reset();
        chorus_->reset();
        reverb_->clear();
        appliedChorus_ = appliedVariation_ = kNotApplied;  // back on their start types: set the chosen again
    }
    const int chorus = chorusType_.load(std::memory_order_acquire);
    if (chorus != appliedChorus_) {
        chorus_->setType(chorus);
        appliedChorus_ = chorus;
    }
    const int variation = variationType_.load(std::memory_order_acquire);
    if (variation != appliedVariation_) {
        variation_->setType(variation);
        appliedVariation_ = variation;
    }
    // The reverb's settings as one: a setting being written waits for the next block.
    ReverbSnapshot::Values taken;
    if (reverbSetting_.takeNew(taken)) {
        const ReverbSetting reverb{taken[0], taken[1], taken[2], taken[3]};
        if (!(reverb == appliedReverb_)) {
            reverb_->set(reverb);
            appliedReverb_ = reverb;
        }
    }
    for (std::size_t level = 0; level < kXgEffectLevelCount; ++level)
        aim(effectGains_[level], effectGain(effectLevels_[level].load(std::memory_order_relaxed)));
}

bool XgMixer::sendParts(float* left, float* right, int frames) {
    const bool system = effectLevels_[static_cast<std::size_t>(XgEffectLevel::VariationConnection)].load(
                            std::memory_order_relaxed) == 1;
    std::array<Bus*, kXgPartLevelCount> buses = {nullptr, &reverbIn_, &chorusIn_, &variationIn_};
    bool sounded = false;
    for (int part = 0; part < kParts; ++part) {
        Gains& gains = gains_[static_cast<std::size_t>(part)];
        float* partL = partLeft(part);
        float* partR = partRight(part);
        // A part whose sound is broken is left out of this block, so that it reaches neither the output
        // nor a block's state.
        if (brokenSound(partL, frames) || brokenSound(partR, frames)) {
            std::fill(partL, partL + frames, 0.0f);
            std::fill(partR, partR + frames, 0.0f);
            if (counter_ != nullptr) counter_->add();
        }
        // A part with no sounding voice renders exact zeros: nothing to mix, only its gains to take.
        bool quiet = true;
        for (int i = 0; i < frames && quiet; ++i) quiet = partL[i] == 0 && partR[i] == 0;
        sounded = sounded || !quiet;
        for (std::size_t level = 0; level < kXgPartLevelCount; ++level) {
            const auto which = static_cast<XgPartLevel>(level);
            const int value =
                partLevels_[static_cast<std::size_t>(part)][level].load(std::memory_order_relaxed);
            // With the insertion connection no part feeds the variation.
            aim(gains[level], which == XgPartLevel::Variation && !system ? 0 : partGain(which, value));
            if (quiet || gains[level].silent()) continue;
            float* toL = buses[level] != nullptr ? buses[level]->left.data() : left;
            float* toR = buses[level] != nullptr ? buses[level]->right.data() : right;
            addGliding(toL, toR, partL, partR, gains[level], frames);
        }
    }
    return sounded;
}

void XgMixer::addGliding(float* toLeft, float* toRight, const float* fromLeft, const float* fromRight,
                         const Glide& glide, int frames) {
    if (glide.left == 0) {
        const float gain = glide.value;
        if (gain == 0) return;
        for (int i = 0; i < frames; ++i) {
            toLeft[i] += fromLeft[i] * gain;
            toRight[i] += fromRight[i] * gain;
        }
        return;
    }
    for (int i = 0; i < frames; ++i) {
        const float gain = glide.at(i);
        toLeft[i] += fromLeft[i] * gain;
        toRight[i] += fromRight[i] * gain;
    }
}

void XgMixer::mix(float* left, float* right, int frames) {
    frames = std::clamp(frames, 0, kBlockFrames);
    takeSettings();
    const auto n = static_cast<std::size_t>(frames);
    std::fill(left, left + n, 0.0f);
    std::fill(right, right + n, 0.0f);
    for (Bus* bus : {&reverbIn_, &chorusIn_, &variationIn_}) {
        std::fill(bus->left.begin(), bus->left.begin() + frames, 0.0f);
        std::fill(bus->right.begin(), bus->right.begin() + frames, 0.0f);
    }
    partsQuiet_ = !sendParts(left, right, frames);
    const auto send = [&](Bus& to, XgEffectLevel level) {
        addGliding(to.left.data(), to.right.data(), wet_.left.data(), wet_.right.data(),
                   effectGains_[static_cast<std::size_t>(level)], frames);
    };
    const auto toOutput = [&](XgEffectLevel level) {
        addGliding(left, right, wet_.left.data(), wet_.right.data(),
                   effectGains_[static_cast<std::size_t>(level)], frames);
    };

    // A block that is silent and gets nothing is left out.
    const auto fed = [](const Bus& bus, std::size_t frameCount) {
        for (std::size_t i = 0; i < frameCount; ++i) {
            if (bus.left[i] != 0 || bus.right[i] != 0) return true;
        }
        return false;
    };
    if (fed(variationIn_, n) || !variation_->silent()) {
        variation_->process(variationIn_.left.data(), variationIn_.right.data(), wet_.left.data(),
                            wet_.right.data(), frames);
        toOutput(XgEffectLevel::VariationReturn);
        send(reverbIn_, XgEffectLevel::VariationToReverb);
        send(chorusIn_, XgEffectLevel::VariationToChorus);
    }
    if (fed(chorusIn_, n) || !chorus_->silent()) {
        chorus_->process(chorusIn_.left.data(), chorusIn_.right.data(), wet_.left.data(), wet_.right.data(),
                         frames);
        toOutput(XgEffectLevel::ChorusReturn);
        send(reverbIn_, XgEffectLevel::ChorusToReverb);
    }
    if (fed(reverbIn_, n) || !reverb_->silent()) {
        reverb_->process(reverbIn_.left.data(), reverbIn_.right.data(), wet_.left.data(), wet_.right.data(),
                         frames);
        toOutput(XgEffectLevel::ReverbReturn);
    }

    // Every glide moves on by the block, whether its sound was mixed or not.
    const auto moveOn = [frames](Glide& glide) {
        if (glide.left == 0) return;
        const int step = std::min(glide.left, frames);
        glide.left -= step;
        glide.value = glide.left == 0 ? glide.target : glide.value + glide.step * static_cast<float>(step);
    };
    for (Gains& gains : gains_) std::for_each(gains.begin(), gains.end(), moveOn);
    std::for_each(effectGains_.begin(), effectGains_.end(), moveOn);
}

bool XgMixer::silent() const {
    return partsQuiet_ && variation_->silent() && chorus_->silent() && reverb_->silent();
}

}  // namespace keyvora
