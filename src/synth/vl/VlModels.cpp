// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/vl/VlModels.h"

#include <stk/BiQuad.h>
#include <stk/BlowBotl.h>
#include <stk/Clarinet.h>
#include <stk/DelayA.h>
#include <stk/Flute.h>
#include <stk/OnePole.h>
#include <stk/PoleZero.h>
#include <stk/Saxofony.h>
#include <stk/SineWave.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace keyvora {

namespace {

// The blown models take their breath from the VL part rather than from STK's envelopes, and their
// noise from VlNoise: each computes its own sample from STK's delays, reed and jet tables and filters.

/// A single reed on a bore blown at `position` (near 0.2: a cone, as a saxophone; near the end: a reed
/// that swings on its own, as a free reed). The reed oscillates only within a narrow band of pressure
/// and stiffness, so the breath is kept within it (the VL part sets the loudness) and the stiffness
/// moves little.
class ReedModel final : public VlModel, stk::Saxofony {
  public:
    ReedModel(double lowestHz, double position, const VlClock& clock) : Saxofony(lowestHz) {
        setBlowPosition(position);
        vibrato_.setFrequency(clock.hz(kVibratoHz));
    }
    void start(double hz, double /*strength*/) override {
        silence();
        setFrequency(hz);
    }
    void retune(double hz) override { setFrequency(hz); }
    void breathe(double pressure) override {
        breath_ = pressure > 0.0 ? std::min(0.45 + 0.5 * pressure, 0.95) : 0.0;
    }
    void shape(double tone) override { reedTable_.setSlope(0.3 + 0.05 * tone); }
    void noise(double amount) override { noiseGain_ = 0.4 * amount; }
    void vibrato(double depth) override { vibratoGain_ = 0.1 * depth; }
    void stop() override {}
    void silence() override {
        Saxofony::clear();
        breath_ = 0.0;
    }
    double tick() override {
        // The reed sits between two stretches of the bore: the wave reflected at the bell and the one
        // from the closed end meet at the reed, whose opening follows the pressure across it.
        const double breath = breath_ * (1.0 + noiseGain_ * white_.tick() + vibratoGain_ * vibrato_.tick());
        const double reflected = -0.95 * filter_.tick(delays_[0].lastOut());
        const double out = reflected - delays_[1].lastOut();
        const double across = breath - out;
        delays_[1].tick(reflected);
        delays_[0].tick(breath - across * reedTable_.tick(across) - reflected);
        return out;
    }

  private:
    static constexpr double kVibratoHz = 5.735;
    double breath_ = 0.0;
    VlNoise white_;
};

/// A single reed on a cylindrical bore.
class ClarinetModel final : public VlModel, stk::Clarinet {
  public:
    ClarinetModel(double lowestHz, const VlClock& clock) : Clarinet(lowestHz) {
        vibrato_.setFrequency(clock.hz(kVibratoHz));
    }
    void start(double hz, double /*strength*/) override {
        silence();
        setFrequency(hz);
    }
    void retune(double hz) override { setFrequency(hz); }
    void breathe(double pressure) override { breath_ = 0.85 * pressure; }
    void shape(double tone) override { reedTable_.setSlope(-0.3 + 0.06 * tone); }
    void noise(double amount) override { noiseGain_ = 0.4 * amount; }
    void vibrato(double depth) override { vibratoGain_ = 0.1 * depth; }
    void stop() override {}
    void silence() override {
        Clarinet::clear();
        breath_ = 0.0;
    }
    double tick() override {
        const double breath = breath_ * (1.0 + noiseGain_ * white_.tick() + vibratoGain_ * vibrato_.tick());
        const double across = -0.95 * filter_.tick(delayLine_.lastOut()) - breath;
        return delayLine_.tick(breath + across * reedTable_.tick(across));
    }

  private:
    static constexpr double kVibratoHz = 5.735;
    double breath_ = 0.0;
    VlNoise white_;
};

/// An air jet across the open end of a bore.
class FluteModel final : public VlModel, stk::Flute {
  public:
    FluteModel(double lowestHz, const VlClock& clock) : Flute(lowestHz) {
        vibrato_.setFrequency(clock.hz(kVibratoHz));
    }
    void start(double hz, double /*strength*/) override {
        silence();
        retune(hz);
    }
    void retune(double hz) override {
        setFrequency(hz);
        setJetDelay(jetRatio_);
    }
    void breathe(double pressure) override { breath_ = 1.3 * pressure; }
    void shape(double tone) override { setJetDelay(0.32 + 0.1 * tone); }
    void noise(double amount) override { noiseGain_ = 0.4 * amount; }
    void vibrato(double depth) override { vibratoGain_ = 0.1 * depth; }
    void stop() override {}
    void silence() override {
        Flute::clear();
        breath_ = 0.0;
    }
    double tick() override {
        // The jet, delayed across the mouth, meets the bore's reflection; its deflection is the jet table.
        const double breath = breath_ * (1.0 + noiseGain_ * white_.tick() + vibratoGain_ * vibrato_.tick());
        const double reflected = -filter_.tick(boreDelay_.lastOut());
        const double jet = jetDelay_.tick(breath - jetReflection_ * reflected);
        return 0.3 * boreDelay_.tick(dcBlock_.tick(jetTable_.tick(jet)) + endReflection_ * reflected);
    }

  private:
    static constexpr double kVibratoHz = 5.925;
    double breath_ = 0.0;
    VlNoise white_;
};

/// An air jet across the neck of a bottle (a resonator of one mode).
class BottleModel final : public VlModel, stk::BlowBotl {
  public:
    explicit BottleModel(const VlClock& clock) : clock_(clock) {
        vibrato_.setFrequency(clock.hz(kVibratoHz));
        dcBlock_.setBlockZero(clock.perTick(kDcZero));
    }
    void start(double hz, double /*strength*/) override {
        silence();
        retune(hz);
    }
    void retune(double hz) override {
        hz_ = hz;
        resonate();
    }
    void breathe(double pressure) override { breath_ = 1.2 * pressure; }
    void shape(double tone) override {
        radius_ = 0.9975 + 0.0015 * tone;  // a tighter neck rings longer and purer
        resonate();
    }
    void noise(double amount) override { noiseGain_ = kNoise * amount; }
    void vibrato(double depth) override { vibratoGain_ = 0.05 * depth; }
    void stop() override {}
    void silence() override {
        BlowBotl::clear();
        dcBlock_.clear();
        breath_ = 0.0;
    }
    double tick() override {
        const double breath = breath_ + vibratoGain_ * vibrato_.tick();
        const double across = breath - resonator_.lastOut();
        // The jet's turbulence grows with the flow across the neck, which stays within the jet's reach.
        const double turbulence = noiseGain_ * white_.tick() * breath * (1.0 + std::clamp(across, -1.0, 1.0));
        resonator_.tick(breath + turbulence - jetTable_.tick(across) * across);
        return 0.2 * dcBlock_.tick(across);
    }

  private:
    static constexpr double kVibratoHz = 5.925;
    static constexpr double kDcZero = 0.99;
    static constexpr double kNoise = 24.0;
    void resonate() { resonator_.setResonance(hz_, clock_.perTick(radius_), true); }
    VlClock clock_;
    double hz_ = 220.0;
    double radius_ = 0.9975;
    double breath_ = 0.0;
    VlNoise white_;
};

/// Lips buzzing into a brass bore. The bore is a delay loop whose reflection at the bell loses the
/// highs; its modes form a harmonic series on a pedal note kPartial times below the key. The lips are a
/// resonator tuned a little below the mode they sound: the pressure across them opens them, they shut
/// once a cycle (the buzz), and the flow through the opening follows Bernoulli's law. More breath keeps
/// them open for more of the cycle and the buzz brightens. Slack lips settle on the mode below, tight
/// ones on the mode above: the register. What is heard is the mouthpiece's pressure with what the bell
/// lets out, its highs.
class LipModel final : public VlModel {
  public:
    LipModel(double lowestHz, const VlClock& clock)
        : clock_(clock),
          loudest_(loudestLoop()),
          bore_(kPartial, std::ceil((kPartial + 1) * kVlModelRate / lowestHz) + 2) {
        dcBlock_.setBlockZero(kDcZero);
        bell_.setPole(kBellPole);
        vibrato_.setFrequency(clock.hz(kVibratoHz));
    }
    void start(double hz, double /*strength*/) override {
        silence();
        hz_ = hz;
        tune();
        lead();
        // The tongue's release sets the bore ringing at the mode the lips are to sound (see prime()).
        toneW_ = 2 * std::numbers::pi * modeHz() / kVlModelRate;
        toneAt_ = 0;
        toneLength_ = static_cast<int>(bore_.getDelay());
    }
    int prime(int budget) override {
        const int steps = std::min(budget, toneLength_ - toneAt_);
        for (int i = 0; i < steps; ++i, ++toneAt_) bore_.tick(kTongue * std::sin(toneW_ * toneAt_));
        return steps;
    }
    void retune(double hz) override {
        const bool slur = std::abs(hz / hz_ - 1.0) > kSlurRatio;  // not a pitch bend's small step
        hz_ = hz;
        tune();
        if (slur) lead();
    }
    void breathe(double pressure) override { mouth_ = kMouth * pressure; }
    /// Tighter lips pass a narrower, faster jet: a brighter buzz.
    void shape(double tone) override { impedance_ = kImpedance * (1.0 + 0.6 * tone); }
    void partial(int step) override {
        if (step == step_) return;
        step_ = step;
        tune();
        lead();
    }
    /// Forced lips blare: the bell's highs drown the mouthpiece's buzz.
    void overblow(double drive) override {
        radiation_ = kRadiation * (1.0 + 4.0 * drive);
        inside_ = 1.0 - 0.8 * drive;
    }
    void noise(double amount) override { noiseGain_ = 0.25 * amount; }
    void vibrato(double depth) override { vibratoGain_ = 0.04 * depth; }
    void stop() override {}
    void silence() override {
        bore_.clear();
        lip_.clear();
        bell_.clear();
        dcBlock_.clear();
        mouth_ = pressure_ = 0.0;
        toneAt_ = toneLength_ = 0;
    }
    double tick() override {
        const double blow = mouth_ * (1.0 + noiseGain_ * white_.tick() + vibratoGain_ * vibrato_.tick());
        const double arriving = bore_.lastOut();
        const double incoming = loopGain_ * bell_.tick(arriving);
        const double opening = std::max(0.0, lip_.tick(blow - pressure_));
        // The mouthpiece's pressure is twice the incoming wave plus what the flow through the lips adds,
        // and that flow is the opening times the root of the drop across them: both solved together.
        const double drop = blow - 2.0 * incoming;
        const double zh = impedance_ * opening;
        const double root = drop > 0.0 ? 0.5 * (std::sqrt(zh * zh + 4.0 * drop) - zh) : 0.0;
        pressure_ = 2.0 * incoming + zh * root;
        bore_.tick(dcBlock_.tick(pressure_ - incoming));
        if (leading_ > 0 && --leading_ == 0) tuneLips();
        return inside_ * pressure_ + radiation_ * bright_ * (arriving - incoming / loopGain_);
    }

  private:
    static constexpr int kPartial = 4;  // the key sounds the bore's fourth mode
    static constexpr double kLipQ = 5.0;
    static constexpr double kLipLead = 0.3;  // modes below the new mode while the lips lead a note
    static constexpr double kLeadSeconds = 0.04;
    static constexpr double kSlurRatio = 0.03;  // a change of pitch beyond this is a new note
    static constexpr double kBellPole = 0.3;
    static constexpr double kReflection = 0.95;
    static constexpr double kDcZero = 0.999;
    static constexpr double kMouth = 0.6;
    static constexpr double kImpedance = 1.4;
    static constexpr double kRadiation = 40.0;
    static constexpr double kTongue = 0.1;
    static constexpr double kVibratoHz = 5.5;
    static constexpr double kBrightHz = 700.0;

    double modeHz() const { return hz_ / kPartial * (kPartial + step_); }

    /// What the bell passes back into the bore at w radians a sample (the rest it radiates).
    static std::complex<double> loopBell(double w) {
        return (1.0 - kBellPole) / (1.0 - kBellPole * std::polar(1.0, -w));
    }

    /// What the bell and the DC block do to a wave once round the bore, at w radians a sample.
    static std::complex<double> loopResponse(double w) {
        const std::complex<double> z = std::polar(1.0, -w);
        return loopBell(w) * (1.0 - z) / (1.0 - kDcZero * z);
    }

    /// The most the bell and the DC block pass at any frequency (a little under 1, at a few hundred
    /// hertz): the bound of the loop's gain at every mode of the bore, whatever the key.
    static double loudestLoop() {
        double most = 0.0;
        for (double w = 1e-5; w < std::numbers::pi; w *= 1.001)
            most = std::max(most, std::abs(loopResponse(w)));
        return most * 1.0001;  // what lies between the points of the search
    }

    /// The bore for the key, its length less what the bell and the DC block add to the loop at the mode
    /// sounded (so that the mode is in tune), and the lips settled below that mode. The reflection makes
    /// up for the bell's loss at the mode sounded, but never lets a wave come back louder at any mode:
    /// on a high key the bore's lower modes pass the bell almost whole, and would grow without end.
    void tune() {
        const double w = std::min(2 * std::numbers::pi * modeHz() / kVlModelRate, 0.99 * std::numbers::pi);
        const std::complex<double> loop = loopResponse(w);
        bore_.setDelay(std::max(kVlModelRate * kPartial / hz_ + std::arg(loop) / w, 1.0));
        loopGain_ = std::min(kReflection / std::abs(loop), kReflection / loudest_);
        // The bell lets out more of a higher mode; above kBrightHz the sound it radiates is kept at the
        // level it has there, so that a high note is no louder than the middle of the range.
        bright_ = std::min(1.0, std::abs(1.0 - loopBell(2 * std::numbers::pi * kBrightHz / kVlModelRate)) /
                                    std::abs(1.0 - loopBell(w)));
        leading_ = 0;
        tuneLips();
    }

    /// The lips at rest below the mode they sound: slack lips further below, where they hold the
    /// lower mode.
    void tuneLips() { setLips(step_ < 0 ? 0.7 : 0.85); }

    /// The lips lead the bore onto a new note, as a player's do, then settle.
    void lead() {
        leading_ = clock_.ticks(kLeadSeconds);
        setLips(kLipLead);
    }

    /// The lips `below` modes under the mode sounded, with unit gain at rest: they open as far as the
    /// breath pushes them.
    void setLips(double below) {
        const double lipHz = hz_ / kPartial * (kPartial + step_ - below);
        const double radius = std::exp(-std::numbers::pi * lipHz / (kLipQ * kVlModelRate));
        lip_.setResonance(lipHz, radius, false);
        lip_.setGain(std::norm(1.0 - radius * std::polar(1.0, 2 * std::numbers::pi * lipHz / kVlModelRate)));
    }

    VlClock clock_;
    double loudest_;  // see loudestLoop()
    stk::DelayA bore_;
    stk::BiQuad lip_;
    stk::OnePole bell_;
    stk::PoleZero dcBlock_;
    stk::SineWave vibrato_;
    VlNoise white_;
    double hz_ = 220.0;
    int step_ = 0;
    int leading_ = 0;
    double toneW_ = 0.0;
    int toneAt_ = 0, toneLength_ = 0;
    double mouth_ = 0.0, pressure_ = 0.0, loopGain_ = kReflection, bright_ = 1.0;
    double impedance_ = kImpedance, radiation_ = kRadiation, inside_ = 1.0, noiseGain_ = 0.0,
           vibratoGain_ = 0.0;
};

}  // namespace

VlModelSet makeVlModels(double lowestHz, double sampleRate) {
    const VlClock clock(sampleRate);
    VlModelSet models;
    const auto set = [&models](VlFamily family, std::unique_ptr<VlModel> model) {
        models[static_cast<std::size_t>(family)] = std::move(model);
    };
    set(VlFamily::Saxophone, std::make_unique<ReedModel>(lowestHz, 0.2, clock));
    set(VlFamily::Clarinet, std::make_unique<ClarinetModel>(lowestHz, clock));
    set(VlFamily::Flute, std::make_unique<FluteModel>(lowestHz, clock));
    set(VlFamily::Bottle, std::make_unique<BottleModel>(clock));
    set(VlFamily::Brass, std::make_unique<LipModel>(lowestHz, clock));
    for (VlFamily family : {VlFamily::Bowed, VlFamily::Plucked, VlFamily::Sitar})
        set(family, makeStringModel(family, lowestHz, clock));
    set(VlFamily::FreeReed, std::make_unique<ReedModel>(lowestHz, 0.1, clock));
    set(VlFamily::ModalBar, makeStringModel(VlFamily::ModalBar, lowestHz, clock));
    return models;
}

}  // namespace keyvora
