// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/synth/VlModels.h"

#include <stk/BiQuad.h>
#include <stk/BlowBotl.h>
#include <stk/Bowed.h>
#include <stk/Clarinet.h>
#include <stk/DelayA.h>
#include <stk/Flute.h>
#include <stk/OnePole.h>
#include <stk/Plucked.h>
#include <stk/PoleZero.h>
#include <stk/Saxofony.h>
#include <stk/SineWave.h>
#include <stk/Sitar.h>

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
    ReedModel(double lowestHz, double position) : Saxofony(lowestHz) { setBlowPosition(position); }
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
    double breath_ = 0.0;
    VlNoise white_;
};

/// A single reed on a cylindrical bore.
class ClarinetModel final : public VlModel, stk::Clarinet {
  public:
    explicit ClarinetModel(double lowestHz) : Clarinet(lowestHz) {}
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
    double breath_ = 0.0;
    VlNoise white_;
};

/// An air jet across the open end of a bore.
class FluteModel final : public VlModel, stk::Flute {
  public:
    explicit FluteModel(double lowestHz) : Flute(lowestHz) {}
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
    double breath_ = 0.0;
    VlNoise white_;
};

/// An air jet across the neck of a bottle (a resonator of one mode).
class BottleModel final : public VlModel, stk::BlowBotl {
  public:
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
    void noise(double amount) override { noiseGain_ = 40.0 * amount; }
    void vibrato(double depth) override { vibratoGain_ = 0.05 * depth; }
    void stop() override {}
    void silence() override {
        BlowBotl::clear();
        breath_ = 0.0;
    }
    double tick() override {
        const double breath = breath_ + vibratoGain_ * vibrato_.tick();
        const double across = breath - resonator_.lastOut();
        const double turbulence = noiseGain_ * white_.tick() * breath * (1.0 + across);
        resonator_.tick(breath + turbulence - jetTable_.tick(across) * across);
        return 0.2 * dcBlock_.tick(across);
    }

  private:
    void resonate() { resonator_.setResonance(hz_, radius_, true); }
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
    explicit LipModel(double lowestHz)
        : bore_(kPartial, std::ceil((kPartial + 1) * kVlModelRate / lowestHz) + 2) {
        dcBlock_.setBlockZero(kDcZero);
        bell_.setPole(kBellPole);
        vibrato_.setFrequency(kVibratoHz);
    }
    void start(double hz, double /*strength*/) override {
        silence();
        hz_ = hz;
        tune();
        lead();
        // The tongue's release sets the bore ringing at the mode the lips are to sound.
        const double w = 2 * std::numbers::pi * modeHz() / kVlModelRate;
        const auto length = static_cast<int>(bore_.getDelay());
        for (int i = 0; i < length; ++i) bore_.tick(kTongue * std::sin(w * i));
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
        return inside_ * pressure_ + radiation_ * (arriving - incoming / loopGain_);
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

    double modeHz() const { return hz_ / kPartial * (kPartial + step_); }

    /// The bore for the key, its length less what the bell and the DC block add to the loop at the mode
    /// sounded (so that the mode is in tune), and the lips settled below that mode.
    void tune() {
        const double w = 2 * std::numbers::pi * modeHz() / kVlModelRate;
        const std::complex<double> z = std::polar(1.0, -w);
        const std::complex<double> bell = (1.0 - kBellPole) / (1.0 - kBellPole * z);
        const std::complex<double> loop = bell * (1.0 - z) / (1.0 - kDcZero * z);
        bore_.setDelay(kVlModelRate * kPartial / hz_ + std::arg(loop) / w);
        loopGain_ = kReflection / std::abs(loop);
        leading_ = 0;
        tuneLips();
    }

    /// The lips at rest below the mode they sound: slack lips further below, where they hold the
    /// lower mode.
    void tuneLips() { setLips(step_ < 0 ? 0.7 : 0.85); }

    /// The lips lead the bore onto a new note, as a player's do, then settle.
    void lead() {
        leading_ = static_cast<int>(kLeadSeconds * kVlModelRate);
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

    stk::DelayA bore_;
    stk::BiQuad lip_;
    stk::OnePole bell_;
    stk::PoleZero dcBlock_;
    stk::SineWave vibrato_;
    VlNoise white_;
    double hz_ = 220.0;
    int step_ = 0;
    int leading_ = 0;
    double mouth_ = 0.0, pressure_ = 0.0, loopGain_ = kReflection;
    double impedance_ = kImpedance, radiation_ = kRadiation, inside_ = 1.0, noiseGain_ = 0.0,
           vibratoGain_ = 0.0;
};

/// The bow's speed comes from the VL part: STK's envelope is set to rise at once and hold.
template <typename Envelope>
void holdEnvelope(Envelope& envelope) {
    envelope.setAllTimes(0.001, 0.001, 1.0, 0.001);
}

/// A bowed string; the embouchure is the bow's pressure on the string.
class BowedModel final : public VlModel, stk::Bowed {
  public:
    explicit BowedModel(double lowestHz) : Bowed(lowestHz) {
        holdEnvelope(adsr_);
        vibratoGain_ = 0.0;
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
};

/// A plucked string: a noise burst shaped by the pick, ringing in the string's loop.
class PluckedModel final : public VlModel, stk::Plucked {
  public:
    explicit PluckedModel(double lowestHz) : Plucked(lowestHz) {}
    void start(double hz, double strength) override {
        Plucked::clear();
        setFrequency(hz);
        // The pick: a harder pluck lets more of the burst's upper partials into the string.
        const double amplitude = std::clamp(strength, 0.05, 1.0);
        pickFilter_.setPole(0.999 - amplitude * 0.15);
        pickFilter_.setGain(amplitude * 0.5);
        const auto length = static_cast<int>(delayLine_.getDelay());
        for (int i = 0; i < length; ++i) {
            delayLine_.tick(0.6 * delayLine_.lastOut() + pickFilter_.tick(white_.tick()));
        }
    }
    void retune(double hz) override { setFrequency(hz); }
    void breathe(double /*pressure*/) override {}
    void shape(double /*tone*/) override {}
    void noise(double /*amount*/) override {}
    void vibrato(double /*depth*/) override {}
    void stop() override { noteOff(0.03); }
    void silence() override { Plucked::clear(); }
    double tick() override { return Plucked::tick(); }
    bool blown() const override { return false; }

  private:
    VlNoise white_;
};

/// A plucked string on a buzzing bridge: its pitch swoops onto the note after the pluck, and the bridge
/// keeps feeding noise into the string while the pluck's envelope lasts.
class SitarModel final : public VlModel, stk::Sitar {
  public:
    explicit SitarModel(double lowestHz) : Sitar(lowestHz) {}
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
    void silence() override { Sitar::clear(); }
    double tick() override {
        if (std::abs(targetDelay_ - delay_) > 0.001) {
            delay_ *= targetDelay_ < delay_ ? 0.99999 : 1.00001;
            delayLine_.setDelay(delay_);
        }
        const double buzz = amGain_ * envelope_.tick() * white_.tick();
        return delayLine_.tick(loopFilter_.tick(delayLine_.lastOut() * loopGain_) + buzz);
    }
    bool blown() const override { return false; }

  private:
    /// The string's length for hz, started `swoop` times off it.
    void tune(double hz, double swoop) {
        targetDelay_ = Stk::sampleRate() / hz;
        delay_ = targetDelay_ * swoop;
        delayLine_.setDelay(delay_);
        loopGain_ = std::min(0.995 + hz * 0.0000005, 0.9995);
    }
    VlNoise white_;
};

/// A struck bar or pan: a few resonant modes excited by a short raised-cosine strike. The tone sets how
/// hard the mallet is (a shorter strike reaches the upper modes).
class StruckModel final : public VlModel {
  public:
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
    void shape(double tone) override {
        strikeLength_ = static_cast<int>(kVlModelRate * (0.0012 - 0.0008 * tone));
    }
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
            const double radius = std::pow(0.001, 1.0 / (ring * kVlModelRate));
            modes_[i].setResonance(std::min(modeHz, 0.45 * kVlModelRate), radius, true);
        }
    }

    std::array<stk::BiQuad, kModes> modes_;
    std::array<double, kModes> gains_{};
    double hz_ = 220.0;
    double strength_ = 0.0;
    int strikeLength_ = static_cast<int>(kVlModelRate * 0.0012);
    int strike_ = 0;
};

}  // namespace

std::array<std::unique_ptr<VlModel>, kVlFamilyCount> makeVlModels(double lowestHz) {
    std::array<std::unique_ptr<VlModel>, kVlFamilyCount> models;
    const auto set = [&models](VlFamily family, std::unique_ptr<VlModel> model) {
        models[static_cast<std::size_t>(family)] = std::move(model);
    };
    set(VlFamily::Saxophone, std::make_unique<ReedModel>(lowestHz, 0.2));
    set(VlFamily::Clarinet, std::make_unique<ClarinetModel>(lowestHz));
    set(VlFamily::Flute, std::make_unique<FluteModel>(lowestHz));
    set(VlFamily::Bottle, std::make_unique<BottleModel>());
    set(VlFamily::Brass, std::make_unique<LipModel>(lowestHz));
    set(VlFamily::Bowed, std::make_unique<BowedModel>(lowestHz));
    set(VlFamily::Plucked, std::make_unique<PluckedModel>(lowestHz));
    set(VlFamily::Sitar, std::make_unique<SitarModel>(lowestHz));
    set(VlFamily::FreeReed, std::make_unique<ReedModel>(lowestHz, 0.1));
    set(VlFamily::ModalBar, std::make_unique<StruckModel>());
    return models;
}

}  // namespace keyvora
