// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/synth/XgMixer.h"

#include <algorithm>

#include "core/synth/EffectBlocks.h"
#include "core/synth/RoomReverb.h"

namespace keyvora {

namespace {

// The room takes 0.8 of a part at full send: at the start send (40) its tail sounds about as loud as
// FluidSynth's own reverb did (-2 dB), at 127 a little louder (+2 dB); send 0 is no reverb at all. The
// chorus and the variation take the part as it is.
constexpr float kReverbSendScale = 0.4f;

/// A part's level as a gain: the dry level follows the same square law as a part's volume, the sends are
/// linear.
float partGain(XgPartLevel level, int value) {
    // At 64 the share is about 0.504, so a dry part plays at 0.254 while a chorus or variation
    // send passes 0.504.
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

// Masking to seven bits keeps the result non-negative, so it can never equal the -1 that marks a
// type as not yet applied. MSB 2 and LSB 1 pack to 513.
int packType(int msb, int lsb) { return (msb & 0x7F) << 8 | (lsb & 0x7F); }

/// Adds from × gain to to, the gain moving from g0 to g1 across the frames (no step, so no click).
void addRamped(float* to, const float* from, float g0, float g1, int frames) {
    if (g0 == g1) {
        for (int i = 0; i < frames; ++i) to[i] += from[i] * g1;
        return;
    }
    // Counting from i + 1 lands the last frame on g1, where the next block starts. From 0 to 1
    // over four frames the gains are 0.25, 0.5, 0.75 and 1.
    const float step = (g1 - g0) / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) to[i] += from[i] * (g0 + step * static_cast<float>(i + 1));
}

}  // namespace

XgMixer::XgMixer(double sampleRate)
    : variation_(std::make_unique<VariationBlock>(sampleRate)),
      chorus_(std::make_unique<ChorusBlock>(sampleRate)),
      reverb_(std::make_unique<RoomReverb>(sampleRate)) {
    for (auto& buffer : parts_) buffer.assign(kBlockFrames, 0.0f);
    for (Bus* bus : {&reverbIn_, &chorusIn_, &variationIn_, &wet_}) {
        bus->left.assign(kBlockFrames, 0.0f);
        bus->right.assign(kBlockFrames, 0.0f);
    }
    // Until messages arrive, parts play dry at full level with no sends, not even to the reverb.
    for (auto& levels : partLevels_) {
        for (std::size_t level = 0; level < kXgPartLevelCount; ++level) levels[level] = 0;
        levels[static_cast<std::size_t>(XgPartLevel::Dry)] = 127;
    }
    for (auto& level : effectLevels_) level = 64;
    effectLevels_[static_cast<std::size_t>(XgEffectLevel::ChorusToReverb)] = 0;
    effectLevels_[static_cast<std::size_t>(XgEffectLevel::VariationToReverb)] = 0;
    effectLevels_[static_cast<std::size_t>(XgEffectLevel::VariationToChorus)] = 0;
    effectLevels_[static_cast<std::size_t>(XgEffectLevel::VariationConnection)] = 0;
    chorusType_ = packType(XgEffectSection::kStartChorus.msb, XgEffectSection::kStartChorus.lsb);
    variationType_ = packType(XgEffectSection::kStartVariation.msb, XgEffectSection::kStartVariation.lsb);
    // Matches partGain() for a dry level of 127, so the first block starts at full level instead
    // of fading in from 0.
    for (auto& gains : gains_) gains[static_cast<std::size_t>(XgPartLevel::Dry)] = 1;
}

XgMixer::~XgMixer() = default;

// Out-of-range channels are ignored and values are clamped, so the renderer can index and scale
// without checks. Relaxed order is enough because each level stands alone; the renderer picks it
// up at its next mix and ramps to it.
void XgMixer::setPartLevel(int channel, XgPartLevel level, int value) {
    if (channel < 0 || channel >= kParts) return;
    partLevels_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(level)].store(
        std::clamp(value, 0, 127), std::memory_order_relaxed);
}

void XgMixer::setEffectLevel(XgEffectLevel level, int value) {
    effectLevels_[static_cast<std::size_t>(level)].store(std::clamp(value, 0, 127),
                                                         std::memory_order_relaxed);
}

void XgMixer::setChorusType(int msb, int lsb) {
    chorusType_.store(packType(msb, lsb), std::memory_order_relaxed);
}

void XgMixer::setVariationType(int msb, int lsb) {
    variationType_.store(packType(msb, lsb), std::memory_order_relaxed);
}

// The four values are stored one by one, so a mix running in between may take some old and some
// new. The next mix compares them again and takes the rest.
void XgMixer::setReverb(const ReverbSetting& setting) {
    reverbSetting_[0].store(static_cast<float>(setting.roomSize), std::memory_order_relaxed);
    reverbSetting_[1].store(static_cast<float>(setting.damping), std::memory_order_relaxed);
    reverbSetting_[2].store(static_cast<float>(setting.width), std::memory_order_relaxed);
    reverbSetting_[3].store(static_cast<float>(setting.level), std::memory_order_relaxed);
}

// A counter rather than a flag, so the renderer never has to write it back; several calls before
// one mix become a single clear. The release pairs with the acquire in takeSettings(): levels and
// types stored before this call are visible to the mix that acts on it.
void XgMixer::clear() { clears_.fetch_add(1, std::memory_order_release); }

// Runs at the start of each mix and passes on just what changed, so an unchanged type or room is
// not set again every block. The clear is handled first because it forgets the applied types,
// which makes the checks below select both again in the same mix.
void XgMixer::takeSettings() {
    const unsigned clears = clears_.load(std::memory_order_acquire);
    if (clears != appliedClears_) {
        appliedClears_ = clears;
        variation_->reset();
        chorus_->reset();
        reverb_->clear();
        appliedChorus_ = appliedVariation_ = -1;  // the blocks' own start types may differ from ours
    }
    const int chorus = chorusType_.load(std::memory_order_relaxed);
    if (chorus != appliedChorus_) {
        chorus_->setType(chorus >> 8, chorus & 0x7F);
        appliedChorus_ = chorus;
    }
    const int variation = variationType_.load(std::memory_order_relaxed);
    if (variation != appliedVariation_) {
        variation_->setType(variation >> 8, variation & 0x7F);
        appliedVariation_ = variation;
    }
    const ReverbSetting reverb{
        reverbSetting_[0].load(std::memory_order_relaxed), reverbSetting_[1].load(std::memory_order_relaxed),
        reverbSetting_[2].load(std::memory_order_relaxed), reverbSetting_[3].load(std::memory_order_relaxed)};
    // The applied setting starts at -1 throughout, so the first mix hands over whatever is stored.
    // Before any setReverb() that is all zeros, and level 0 means no reverb.
    if (!(reverb == appliedReverb_)) {
        reverb_->set(reverb);
        appliedReverb_ = reverb;
    }
}

bool XgMixer::sendParts(float* left, float* right, int frames) {
    const bool system = effectLevels_[static_cast<std::size_t>(XgEffectLevel::VariationConnection)].load(
                            std::memory_order_relaxed) == 1;
    // Indexed by XgPartLevel, so the order must follow that enum. The null entry stands for the
    // dry level, which goes straight to the output.
    std::array<Bus*, kXgPartLevelCount> buses = {nullptr, &reverbIn_, &chorusIn_, &variationIn_};
    bool sounded = false;
    for (int part = 0; part < kParts; ++part) {
        Gains& gains = gains_[static_cast<std::size_t>(part)];
        const float* partL = partLeft(part);
        const float* partR = partRight(part);
        // A part with no sounding voice renders exact zeros: nothing to mix, only its gains to take.
        bool quiet = true;
        // Stops at the first non-zero sample, so a sounding part usually costs just a few
        // comparisons.
        for (int i = 0; i < frames && quiet; ++i) quiet = partL[i] == 0 && partR[i] == 0;
        sounded = sounded || !quiet;
        for (std::size_t level = 0; level < kXgPartLevelCount; ++level) {
            const auto which = static_cast<XgPartLevel>(level);
            const int value =
                partLevels_[static_cast<std::size_t>(part)][level].load(std::memory_order_relaxed);
            // With the insertion connection no part feeds the variation.
            const float target = which == XgPartLevel::Variation && !system ? 0 : partGain(which, value);
            const float start = gains[level];
            // Taken even when the part is quiet: with nothing sounding there is no click to avoid,
            // and the next note starts at the right level instead of sliding to it.
            gains[level] = target;
            // Both ends must be 0 to skip. A send just turned down to 0 still has a start gain and
            // needs this block to fade out.
            if (quiet || (start == 0 && target == 0)) continue;
            float* toL = buses[level] != nullptr ? buses[level]->left.data() : left;
            float* toR = buses[level] != nullptr ? buses[level]->right.data() : right;
            addRamped(toL, partL, start, target, frames);
            addRamped(toR, partR, start, target, frames);
        }
    }
    return sounded;
}

// Unlike the part levels, this gain is constant across the block; a change of return or send takes
// effect at the next block's first frame.
void XgMixer::addScaled(Bus& to, const Bus& from, float gain, int frames) {
    if (gain == 0) return;
    for (int i = 0; i < frames; ++i) {
        to.left[static_cast<std::size_t>(i)] += from.left[static_cast<std::size_t>(i)] * gain;
        to.right[static_cast<std::size_t>(i)] += from.right[static_cast<std::size_t>(i)] * gain;
    }
}

void XgMixer::mix(float* left, float* right, int frames) {
    // A request for more than kBlockFrames fills just the first 256 frames of left and right and
    // leaves the rest untouched, so a longer stretch must be split by the caller.
    frames = std::clamp(frames, 0, kBlockFrames);
    takeSettings();
    const auto n = static_cast<std::size_t>(frames);
    std::fill(left, left + n, 0.0f);
    std::fill(right, right + n, 0.0f);
    // The sends are added into these buses, so what the last block left there would otherwise be
    // heard again.
    for (Bus* bus : {&reverbIn_, &chorusIn_, &variationIn_}) {
        std::fill(bus->left.begin(), bus->left.begin() + frames, 0.0f);
        std::fill(bus->right.begin(), bus->right.begin() + frames, 0.0f);
    }
    partsQuiet_ = !sendParts(left, right, frames);
    const auto gain = [this](XgEffectLevel level) {
        return effectGain(effectLevels_[static_cast<std::size_t>(level)].load(std::memory_order_relaxed));
    };
    const auto toOutput = [&](float g) {
        if (g == 0) return;
        for (std::size_t i = 0; i < n; ++i) {
            left[i] += wet_.left[i] * g;
            right[i] += wet_.right[i] * g;
        }
    };

    // A block that is silent and gets nothing is left out.
    const auto fed = [](const Bus& bus, std::size_t frameCount) {
        for (std::size_t i = 0; i < frameCount; ++i) {
            if (bus.left[i] != 0 || bus.right[i] != 0) return true;
        }
        return false;
    };
    // The order variation, chorus, reverb follows the sends, which only run forward. A block run
    // too early would miss what is sent to it, as the inputs are wiped at the next mix. The
    // silent() half of the test keeps a block running after its input stops, until its tail has
    // ended.
    if (fed(variationIn_, n) || !variation_->silent()) {
        variation_->process(variationIn_.left.data(), variationIn_.right.data(), wet_.left.data(),
                            wet_.right.data(), frames);
        toOutput(gain(XgEffectLevel::VariationReturn));
        // wet_ is shared by the three blocks, so its return and sends must be taken before the
        // next block writes to it. A send of 32 adds half of it to the reverb's input.
        addScaled(reverbIn_, wet_, gain(XgEffectLevel::VariationToReverb), frames);
        addScaled(chorusIn_, wet_, gain(XgEffectLevel::VariationToChorus), frames);
    }
    if (fed(chorusIn_, n) || !chorus_->silent()) {
        chorus_->process(chorusIn_.left.data(), chorusIn_.right.data(), wet_.left.data(), wet_.right.data(),
                         frames);
        toOutput(gain(XgEffectLevel::ChorusReturn));
        addScaled(reverbIn_, wet_, gain(XgEffectLevel::ChorusToReverb), frames);
    }
    // Runs last because its input is complete only now: the parts' sends plus whatever the
    // variation and chorus added.
    if (fed(reverbIn_, n) || !reverb_->silent()) {
        reverb_->process(reverbIn_.left.data(), reverbIn_.right.data(), wet_.left.data(), wet_.right.data(),
                         frames);
        toOutput(gain(XgEffectLevel::ReverbReturn));
    }
}

// The parts are checked as well because a part with all its sends at 0 can still sound through its
// dry level while the three blocks are silent.
bool XgMixer::silent() const {
    return partsQuiet_ && variation_->silent() && chorus_->silent() && reverb_->silent();
}

}  // namespace keyvora
