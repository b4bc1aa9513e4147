// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer's mixer, after XG's signal flow: each part's own sound goes to the output at its
// dry level and, at its send levels, into the reverb, the chorus and (while the variation is a system
// effect) the variation block. The variation's return goes to the output and, at its sends, into the
// reverb and the chorus; the chorus's return goes to the output and, at its send, into the reverb.

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "core/synth/XgEffects.h"
#include "core/synth/XgLayer.h"

namespace keyvora {

class ChorusBlock;
class RoomReverb;
class VariationBlock;

/// The mixer and its effect blocks. The thread that reads the XG messages sets the levels and types
/// (atomics, never waiting); the one thread that renders mixes. Everything is made before the audio starts;
/// mixing allocates, locks and blocks nothing, and adds no latency.
class XgMixer : public XgEffectTarget {
  public:
    static constexpr int kParts = 16;
    /// The most frames mix() takes at once: the size of each part's buffers.
    static constexpr int kBlockFrames = 256;

    explicit XgMixer(double sampleRate);
    ~XgMixer() override;
    XgMixer(const XgMixer&) = delete;
    XgMixer& operator=(const XgMixer&) = delete;

    // ---- any thread (the XG layer's) ----
    void setPartLevel(int channel, XgPartLevel level, int value) override;
    void setEffectLevel(XgEffectLevel level, int value) override;
    void setChorusType(int msb, int lsb) override;
    void setVariationType(int msb, int lsb) override;
    void setReverb(const ReverbSetting& setting);
    /// Silences the effect blocks at the next mix (XG System On); the levels and types come separately.
    void clear();

    // ---- the rendering thread ----
    /// The buffers a part's own stereo sound is rendered into before mix(), kBlockFrames each.
    float* partLeft(int part) { return parts_[static_cast<std::size_t>(2 * part)].data(); }
    float* partRight(int part) { return parts_[static_cast<std::size_t>(2 * part + 1)].data(); }
    /// Mixes the first `frames` (at most kBlockFrames) of every part's buffers into left and right
    /// (overwritten).
    void mix(float* left, float* right, int frames);
    /// After mix(): no part sounded in it and every effect block's tail has died away, so its output was
    /// silence and, while the parts stay silent, will be.
    bool silent() const;

  private:
    using Gains = std::array<float, kXgPartLevelCount>;
    struct Bus {
        std::vector<float> left, right;
    };

    void takeSettings();
    /// Mixes the parts to the output and the effect inputs; false when every part was silent.
    bool sendParts(float* left, float* right, int frames);
    static void addScaled(Bus& to, const Bus& from, float gain, int frames);

    std::array<std::array<std::atomic<int>, kXgPartLevelCount>, kParts> partLevels_{};
    std::array<std::atomic<int>, kXgEffectLevelCount> effectLevels_{};
    std::atomic<int> chorusType_{0}, variationType_{0};  // MSB << 8 | LSB
    std::array<std::atomic<float>, 4> reverbSetting_{};  // room size, damping, width, level
    std::atomic<unsigned> clears_{0};

    // Owned by the rendering thread.
    std::array<std::vector<float>, 2 * kParts> parts_;
    std::array<Gains, kParts> gains_{};  // the gains reached at the end of the last block
    Bus reverbIn_, chorusIn_, variationIn_, wet_;
    std::unique_ptr<VariationBlock> variation_;
    std::unique_ptr<ChorusBlock> chorus_;
    std::unique_ptr<RoomReverb> reverb_;
    int appliedChorus_ = -1, appliedVariation_ = -1;
    unsigned appliedClears_ = 0;
    bool partsQuiet_ = true;  // no part sounded in the last mix
    ReverbSetting appliedReverb_{-1, -1, -1, -1};
};

}  // namespace keyvora
