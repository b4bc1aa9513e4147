// SPDX-License-Identifier: GPL-3.0-or-later
// The VL part's bowed, plucked and struck models (the blown ones are in VlModels.cpp).
#include <stk/BiQuad.h>
#include <stk/Bowed.h>
#include <stk/Plucked.h>
#include <stk/Sitar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "synth/vl/VlModels.h"

namespace keyvora {

namespace {

/// The bow's speed comes from the VL part: STK's envelope is set to rise at once and hold.
template <typename Envelope>
void holdEnvelope(Envelope& envelope, const VlClock& clock) {
    const double instant = clock.stkSeconds(0.001);
    envelope.setAllTimes(instant, instant, 1.0, instant);
}

/// A bowed string; the embouchure is the bow's pressure on the string.
class BowedModel final : public VlModel, stk::Bowed {
  public:
    BowedModel(double lowestHz, const VlClock& clock) : Bowed(lowestHz) {
        holdEnvelope(adsr_, clock);
        vibratoGain_ = 0.0;
        vibrato_.setFrequency(clock.hz(kVibratoHz));
    }
    void start(double hz, double /*strength*/) override {
        silence();
        setFrequency(hz);
        bowDown_ = true;
        adsr_.keyOn();
    }
    void retune(double hz) override { setFrequency(hz); }
    void breathe(double pressure) override { maxVelocity_ = 0.25 * pressure; }
    void shape(double tone) override { bowTable_.setSlope(3.0 - 1.5 * tone); }
    void noise(double /*amount*/) override {}
    void vibrato(double depth) override { vibratoGain_ = 0.004 * depth; }
    void stop() override {}
    void silence() override {
        Bowed::clear();
        maxVelocity_ = 0.0;
    }
    double tick() override { return Bowed::tick(); }

  private:
    static constexpr double kVibratoHz = 6.12723;
};

/// A plucked string: a noise burst shaped by the pick, ringing in the string's loop.
class PluckedModel final : public VlModel, stk::Plucked {
  public:
    explicit PluckedModel(double lowestHz) : Plucked(lowestHz) {}
    void start(double hz, double strength) override {
        Plucked::clear();
        setFrequency(hz);
        // The pick: a harder pluck lets more of the burst's upper partials into the string (see prime()).
        const double amplitude = std::clamp(strength, 0.05, 1.0);
        pickFilter_.setPole(0.999 - amplitude * 0.15);
        pickFilter_.setGain(amplitude * 0.5);
        burstLeft_ = static_cast<int>(delayLine_.getDelay());
    }
    int prime(int budget) override {
        const int steps = std::min(budget, burstLeft_);
        for (int i = 0; i < steps; ++i) {
            delayLine_.tick(0.6 * delayLine_.lastOut() + pickFilter_.tick(white_.tick()));
        }
        burstLeft_ -= steps;
        return steps;
    }
    void retune(double hz) override { setFrequency(hz); }
    void breathe(double /*pressure*/) override {}
    void shape(double /*tone*/) override {}
    void noise(double /*amount*/) override {}
    void vibrato(double /*depth*/) override {}
    void stop() override { noteOff(0.03); }
    void silence() override {
        Plucked::clear();
        burstLeft_ = 0;
    }
    double tick() override { return Plucked::tick(); }
    bool blown() const override { return false; }

  private:
    VlNoise white_;
    int burstLeft_ = 0;
};

/// A plucked string on a buzzing bridge: its pitch swoops onto the note after the pluck, and the bridge
/// keeps feeding noise into the string while the pluck's envelope lasts.
class SitarModel final : public VlModel, stk::Sitar {
  public:
    SitarModel(double lowestHz, const VlClock& clock) : Sitar(lowestHz), swoop_(clock.perTick(kSwoop)) {
        envelope_.setAllTimes(clock.stkSeconds(0.001), clock.stkSeconds(0.04), 0.0, clock.stkSeconds(0.5));
    }
    void start(double hz, double strength) override {
        Sitar::clear();
        tune(hz, 1.0 + 0.05 * white_.tick());
        envelope_.keyOn();
        amGain_ = 0.1 * std::clamp(strength, 0.05, 1.0);
    }
    void retune(double hz) override { tune(hz, 1.0); }  // a slur lands on the note, without a swoop
    void breathe(double /*pressure*/) override {}
    void shape(double /*tone*/) override {}
    void noise(double /*amount*/) override {}
    void vibrato(double /*depth*/) override {}
    void stop() override { loopGain_ = 0.97; }
    void silence() override {
        Sitar::clear();
        envelope_.setValue(0.0);
        delay_ = targetDelay_;
    }
    double tick() override {
        if (std::abs(targetDelay_ - delay_) > 0.001) {
            delay_ *= targetDelay_ < delay_ ? swoop_ : 1.0 / swoop_;
            delayLine_.setDelay(delay_);
        }
        const double buzz = amGain_ * envelope_.tick() * white_.tick();
        return delayLine_.tick(loopFilter_.tick(delayLine_.lastOut() * loopGain_) + buzz);
    }
    bool blown() const override { return false; }

  private:
    static constexpr double kSwoop = 0.99999;  // how far the string's length moves each tick at 48 kHz

    /// The string's length for hz, started `swoop` times off it.
    void tune(double hz, double swoop) {
        targetDelay_ = Stk::sampleRate() / hz;
        delay_ = targetDelay_ * swoop;
        delayLine_.setDelay(delay_);
        loopGain_ = std::min(0.995 + hz * 0.0000005, 0.9995);
    }
    double swoop_;
    VlNoise white_;
};

/// A struck bar or pan: a few resonant modes excited by a short raised-cosine strike. The tone sets how
/// hard the mallet is (a shorter strike reaches the upper modes).
class StruckModel final : public VlModel {
  public:
    explicit StruckModel(const VlClock& clock) : clock_(clock), strikeLength_(clock.ticks(0.0012)) {}
    void start(double hz, double strength) override {
        retune(hz);
        for (stk::BiQuad& mode : modes_) mode.clear();
        strike_ = 0;
        strength_ = std::clamp(strength, 0.05, 1.0);
    }
    void retune(double hz) override {
        hz_ = hz;
        tune(kRingSeconds);
    }
    void breathe(double /*pressure*/) override {}
    void shape(double tone) override { strikeLength_ = std::max(clock_.ticks(0.0012 - 0.0008 * tone), 1); }
    void noise(double /*amount*/) override {}
    void vibrato(double /*depth*/) override {}
    void stop() override { tune(kDampedSeconds); }
    void silence() override {
        for (stk::BiQuad& mode : modes_) mode.clear();
        strike_ = strikeLength_;
    }
    double tick() override {
        double input = 0.0;
        if (strike_ < strikeLength_) {
            const double phase = 2 * std::numbers::pi * strike_++ / strikeLength_;
            input = strength_ * (1.0 - std::cos(phase));
        }
        double out = 0.0;
        for (std::size_t i = 0; i < kModes; ++i) out += gains_[i] * modes_[i].tick(input);
        return out;
    }
    bool blown() const override { return false; }

  private:
    static constexpr std::size_t kModes = 4;
    // A steel pan's modes: its note, the octave, the twelfth and a slightly sharp double octave.
    static constexpr std::array<double, kModes> kRatios = {1.0, 2.0, 3.0, 4.16};
    static constexpr std::array<double, kModes> kLevels = {1.0, 0.45, 0.25, 0.12};
    static constexpr double kRingSeconds = 1.5;  // the note's ring; each higher mode dies faster
    static constexpr double kDampedSeconds = 0.08;

    void tune(double seconds) {
        for (std::size_t i = 0; i < kModes; ++i) {
            const double modeHz = hz_ * kRatios[i];
            gains_[i] = modeHz < 0.45 * kVlModelRate ? kLevels[i] : 0.0;
            const double ring = seconds / (1.0 + i);
            const double radius = std::pow(0.001, 1.0 / (ring * clock_.rate));
            modes_[i].setResonance(std::min(modeHz, 0.45 * kVlModelRate), radius, true);
        }
    }

    VlClock clock_;
    std::array<stk::BiQuad, kModes> modes_;
    std::array<double, kModes> gains_{};
    double hz_ = 220.0;
    double strength_ = 0.0;
    int strikeLength_;
    int strike_ = 0;
};

}  // namespace

std::unique_ptr<VlModel> makeStringModel(VlFamily family, double lowestHz, const VlClock& clock) {
    switch (family) {
        case VlFamily::Bowed:
            return std::make_unique<BowedModel>(lowestHz, clock);
        case VlFamily::Plucked:
            return std::make_unique<PluckedModel>(lowestHz);
        case VlFamily::Sitar:
            return std::make_unique<SitarModel>(lowestHz, clock);
        default:
            return std::make_unique<StruckModel>(clock);
    }
}

}  // namespace keyvora
