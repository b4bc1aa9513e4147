/*
 * Delays stereo sound by a quarter of a second, with no dry signal mixed in, for both the
 * variation and the chorus block. Each block forwards its calls to a delay of its own, so the two
 * share no state. Choosing a type only decides whether the output is heard or muted.
 */
#include "core/synth/EffectBlocks.h"

#include <algorithm>
#include <vector>

// A first stand-in for the effect blocks: each passes its input through a short delay, so that the renderer
// can be wired to the final interface.

namespace keyvora {

namespace {

class PassThroughDelay {
  public:
    // At 44100 Hz the delay is 11025 frames. The minimum of 1 keeps the modulo in process() from
    // dividing by zero.
    explicit PassThroughDelay(double sampleRate)
        : length_(std::max(1, static_cast<int>(sampleRate * 0.25))), left_(length_), right_(length_) {}

    void process(const float* inL, const float* inR, float* outL, float* outR, int frames) {
        for (int i = 0; i < frames; ++i) {
            const float l = inL[i];
            const float r = inR[i];
            // The old sample leaves before the new one takes its slot, which makes the delay
            // exactly length_ frames. Input is stored even while muted, so unmuting plays what
            // came in meanwhile.
            outL[i] = muted_ ? 0.0f : left_[pos_];
            outR[i] = muted_ ? 0.0f : right_[pos_];
            left_[pos_] = l;
            right_[pos_] = r;
            energy_ = std::max(0, energy_ - 1);
            // Counts the frames until the last non-zero input has come out: length_ silent frames
            // later it reaches 0, just as that input is played.
            if (l != 0.0f || r != 0.0f) energy_ = length_;
            pos_ = (pos_ + 1) % length_;
        }
    }
    // pos_ can stay where it is, since every slot now holds zero. A mute is lifted too.
    void reset() {
        std::fill(left_.begin(), left_.end(), 0.0f);
        std::fill(right_.begin(), right_.end(), 0.0f);
        energy_ = 0;
        muted_ = false;
    }
    void setMuted(bool muted) { muted_ = muted; }
    bool silent() const { return energy_ == 0; }

  private:
    int length_;
    std::vector<float> left_;
    std::vector<float> right_;
    int pos_ = 0;
    int energy_ = 0;
    bool muted_ = false;
};

}  // namespace

class VariationBlock::Impl : public PassThroughDelay {
    using PassThroughDelay::PassThroughDelay;
};
class ChorusBlock::Impl : public PassThroughDelay {
    using PassThroughDelay::PassThroughDelay;
};

VariationBlock::VariationBlock(double sampleRate) : impl_(std::make_unique<Impl>(sampleRate)) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
VariationBlock::~VariationBlock() = default;
void VariationBlock::setType(int msb, int) { impl_->setMuted(msb < 0 || msb > 0x7f || msb == 0); }
void VariationBlock::process(const float* inL, const float* inR, float* outL, float* outR, int frames) {
    impl_->process(inL, inR, outL, outR, frames);
}
void VariationBlock::reset() { impl_->reset(); }
bool VariationBlock::silent() const { return impl_->silent(); }

ChorusBlock::ChorusBlock(double sampleRate) : impl_(std::make_unique<Impl>(sampleRate)) {}
ChorusBlock::~ChorusBlock() = default;
// Only MSBs 41 to 43 (hex) are heard.
void ChorusBlock::setType(int msb, int) { impl_->setMuted(msb < 0x41 || msb > 0x43); }
void ChorusBlock::process(const float* inL, const float* inR, float* outL, float* outR, int frames) {
    impl_->process(inL, inR, outL, outR, frames);
}
void ChorusBlock::reset() { impl_->reset(); }
bool ChorusBlock::silent() const { return impl_->silent(); }

}  // namespace keyvora
