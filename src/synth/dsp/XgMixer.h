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

#include "core/xg/XgEffectTypes.h"
#include "synth/dsp/MixerControls.h"
#include "synth/dsp/SettingSnapshot.h"

namespace keyvora {

class ChorusBlock;
class ClearCounter;
class RoomReverb;
class VariationBlock;

/// The mixer and its effect blocks. The thread that reads the XG messages sets the levels and types
/// (atomics, never waiting); the one thread that renders mixes. Everything is made before the audio starts;
/// mixing allocates, locks and blocks nothing, and adds no latency. Every level glides to a new value over
/// kGlideSeconds, however long the blocks are; a part whose sound is broken (not finite, or absurdly loud)
/// is left out of that block.
class XgMixer : public XgEffectTarget {
  public:
    static constexpr int kParts = 16;
    /// The most frames mix() takes at once: the size of each part's buffers.
    static constexpr int kBlockFrames = 256;
    /// How long a change of a level or of the reverb's settings glides.
    static constexpr double kGlideSeconds = 0.01;

    /// clears: the synthesizer's counter of blocks silenced as broken, which the blocks add to (none when
    /// null).
    explicit XgMixer(double sampleRate, ClearCounter* clears = nullptr);
    ~XgMixer() override;
    XgMixer(const XgMixer&) = delete;
    XgMixer& operator=(const XgMixer&) = delete;

    // ---- any thread (the XG layer's) ----
    void setPartLevel(int channel, XgPartLevel level, int value) override;
    void setEffectLevel(XgEffectLevel level, int value) override;
    /// The type's memory is brought into use on the calling thread before the renderer is told.
    void setChorusType(int type) override;
    void setVariationType(int type) override;
    /// The renderer takes the four settings together, never half of an older setting.
    void setReverb(const ReverbSetting& setting) override;
    /// Silences the effect blocks at the next mix (XG System On); the levels and types come separately.
    void clear() override;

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
    /// After mix(): it carried out a clear() (what follows the mixer starts afresh too).
    bool clearedInMix() const { return clearedInMix_; }

  private:
    /// A gain gliding to its target in equal steps, one a frame.
    struct Glide {
        float value = 0;   // reached at the end of the last block
        float target = 0;  // reached once `left` more frames have passed
        float step = 0;
        int left = 0;
        /// The gain at frame i (from 0) of the next block.
        float at(int i) const { return i < left ? value + step * static_cast<float>(i + 1) : target; }
        bool silent() const { return left == 0 && value == 0; }
    };
    using Gains = std::array<Glide, kXgPartLevelCount>;
    struct Bus {
        std::vector<float> left, right;
    };

    void takeSettings();
    /// Sets a glide's target; a new one starts a glide of kGlideSeconds from where it stands.
    void aim(Glide& glide, float target) const;
    /// Mixes the parts to the output and the effect inputs; false when every part was silent.
    bool sendParts(float* left, float* right, int frames);
    /// Adds from × the glide's gain to to over the frames (the glide itself moves on in mix()).
    static void addGliding(float* toLeft, float* toRight, const float* fromLeft, const float* fromRight,
                           const Glide& glide, int frames);

    std::array<std::array<std::atomic<int>, kXgPartLevelCount>, kParts> partLevels_{};
    std::array<std::atomic<int>, kXgEffectLevelCount> effectLevels_{};
    std::atomic<int> chorusType_{kXgStartType}, variationType_{kXgStartType};  // indices in the catalogue
    // The reverb's four settings (room size, damping, width, level), taken by the renderer as one.
    using ReverbSnapshot = SettingSnapshot<4>;
    ReverbSnapshot reverbSetting_;
    std::atomic<unsigned> clears_{0};

    // Owned by the rendering thread.
    std::array<std::vector<float>, 2 * kParts> parts_;
    std::array<Gains, kParts> gains_{};
    std::array<Glide, kXgEffectLevelCount> effectGains_{};  // the returns and the blocks' sends
    int glideFrames_;
    ClearCounter* counter_;
    bool clearedInMix_ = false;
    Bus reverbIn_, chorusIn_, variationIn_, wet_;
    std::unique_ptr<VariationBlock> variation_;
    std::unique_ptr<ChorusBlock> chorus_;
    std::unique_ptr<RoomReverb> reverb_;
    static constexpr int kNotApplied = -2;  // below every index and kXgNoType
    int appliedChorus_ = kNotApplied, appliedVariation_ = kNotApplied;
    unsigned appliedClears_ = 0;
    bool partsQuiet_ = true;  // no part sounded in the last mix
    ReverbSetting appliedReverb_{-1, -1, -1, -1};
};

}  // namespace keyvora
