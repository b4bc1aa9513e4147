#include "backends/synth/VlModels.h"

#include <stk/BiQuad.h>
#include <stk/BlowBotl.h>
#include <stk/Bowed.h>
#include <stk/Clarinet.h>
#include <stk/Flute.h>
#include <stk/Plucked.h>
#include <stk/Saxofony.h>
#include <stk/Sitar.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keyvora {

namespace {

// The blown models get their breath from the VL part, not from STK's envelopes: their envelopes are set
// to rise at once and hold, and the part moves the pressure itself.
template <typename Envelope>
void holdEnvelope(Envelope& envelope) {
    envelope.setAllTimes(0.001, 0.001, 1.0, 0.001);
}

/// A single reed on a bore blown at `position` (near 0.2: a cone, as a saxophone; near the end: a reed
/// that swings on its own, as a free reed). The reed oscillates only within a narrow band of pressure
/// and stiffness, so the breath is kept within it (the VL part sets the loudness) and the stiffness
/// moves little.
class ReedModel final : public VlModel, stk::Saxofony {
  public:
    ReedModel(double lowestHz, double position) : Saxofony(lowestHz) {
        setBlowPosition(position);
        outputGain_ = 1.0;
        noiseGain_ = 0.0;
        vibratoGain_ = 0.0;
    }
    void start(double hz, double /*strength*/) override {
        silence();
        setFrequency(hz);
    }
    void retune(double hz) override { setFrequency(hz); }
    void breathe(double pressure) override {
        envelope_.setValue(pressure > 0.0 ? std::min(0.45 + 0.5 * pressure, 0.95) : 0.0);
    }
    void shape(double tone) override { reedTable_.setSlope(0.3 + 0.05 * tone); }
    void noise(double amount) override { noiseGain_ = 0.4 * amount; }
    void vibrato(double depth) override { vibratoGain_ = 0.1 * depth; }
    void stop() override {}
    void silence() override {
        Saxofony::clear();
        envelope_.setValue(0.0);
    }
    double tick() override { return Saxofony::tick(); }
};

/// A single reed on a cylindrical bore.
class ClarinetModel final : public VlModel, stk::Clarinet {
  public:
    explicit ClarinetModel(double lowestHz) : Clarinet(lowestHz) {
        outputGain_ = 1.0;
        noiseGain_ = 0.0;
        vibratoGain_ = 0.0;
    }
    void start(double hz, double /*strength*/) override {
        silence();
        setFrequency(hz);
    }
    void retune(double hz) override { setFrequency(hz); }
    void breathe(double pressure) override { envelope_.setValue(0.85 * pressure); }
    void shape(double tone) override { reedTable_.setSlope(-0.3 + 0.06 * tone); }
    void noise(double amount) override { noiseGain_ = 0.4 * amount; }
    void vibrato(double depth) override { vibratoGain_ = 0.1 * depth; }
    void stop() override {}
    void silence() override {
        Clarinet::clear();
        envelope_.setValue(0.0);
    }
    double tick() override { return Clarinet::tick(); }
};

/// An air jet across the open end of a bore.
class FluteModel final : public VlModel, stk::Flute {
  public:
    explicit FluteModel(double lowestHz) : Flute(lowestHz) {
        holdEnvelope(adsr_);
        outputGain_ = 1.0;
        noiseGain_ = 0.0;
        vibratoGain_ = 0.0;
    }
    void start(double hz, double /*strength*/) override {
        silence();
        setFrequency(hz);
        setJetDelay(jetRatio_);
        adsr_.keyOn();
    }
    void retune(double hz) override {
        setFrequency(hz);
        setJetDelay(jetRatio_);
    }
    void breathe(double pressure) override { maxPressure_ = 1.3 * pressure; }
    void shape(double tone) override { setJetDelay(0.32 + 0.1 * tone); }
    void noise(double amount) override { noiseGain_ = 0.4 * amount; }
    void vibrato(double depth) override { vibratoGain_ = 0.1 * depth; }
    void stop() override {}
    void silence() override {
        Flute::clear();
        maxPressure_ = 0.0;
    }
    double tick() override { return Flute::tick(); }
};

/// An air jet across the neck of a bottle.
class BottleModel final : public VlModel, stk::BlowBotl {
  public:
    BottleModel() {
        holdEnvelope(adsr_);
        outputGain_ = 1.0;
        noiseGain_ = 0.0;
        vibratoGain_ = 0.0;
    }
    void start(double hz, double /*strength*/) override {
        silence();
        retune(hz);
        adsr_.keyOn();
    }
    void retune(double hz) override {
        hz_ = hz;
        resonate();
    }
    void breathe(double pressure) override { maxPressure_ = 1.2 * pressure; }
    void shape(double tone) override {
        radius_ = 0.9975 + 0.0015 * tone;  // a tighter neck rings longer and purer
        resonate();
    }
    void noise(double amount) override { noiseGain_ = 40.0 * amount; }
    void vibrato(double depth) override { vibratoGain_ = 0.05 * depth; }
    void stop() override {}
    void silence() override {
        BlowBotl::clear();
        maxPressure_ = 0.0;
    }
    double tick() override { return BlowBotl::tick(); }

  private:
    void resonate() { resonator_.setResonance(hz_, radius_, true); }
    double hz_ = 220.0;
    double radius_ = 0.9975;
};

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
        noteOn(hz, std::clamp(strength, 0.05, 1.0));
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
};

/// A plucked string on a buzzing bridge: its pitch swoops onto the note after the pluck.
class SitarModel final : public VlModel, stk::Sitar {
  public:
    explicit SitarModel(double lowestHz) : Sitar(lowestHz) {}
    void start(double hz, double strength) override {
        Sitar::clear();
        noteOn(hz, std::clamp(strength, 0.05, 1.0));
    }
    void retune(double hz) override {
        setFrequency(hz);
        delay_ = targetDelay_;  // a slur lands on the note, without the pluck's swoop
        delayLine_.setDelay(delay_);
    }
    void breathe(double /*pressure*/) override {}
    void shape(double /*tone*/) override {}
    void noise(double /*amount*/) override {}
    void vibrato(double /*depth*/) override {}
    void stop() override { noteOff(0.03); }
    void silence() override { Sitar::clear(); }
    double tick() override { return Sitar::tick(); }
    bool blown() const override { return false; }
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
    // STK's own lip model (Brass) stays silent at the note it is tuned to at 44.1 and 48 kHz: the brass
    // voices play a bright, stiff reed on a short cone, whose tone control still brightens the buzz.
    set(VlFamily::Brass, std::make_unique<ReedModel>(lowestHz, 0.3));
    set(VlFamily::Bowed, std::make_unique<BowedModel>(lowestHz));
    set(VlFamily::Plucked, std::make_unique<PluckedModel>(lowestHz));
    set(VlFamily::Sitar, std::make_unique<SitarModel>(lowestHz));
    set(VlFamily::FreeReed, std::make_unique<ReedModel>(lowestHz, 0.1));
    set(VlFamily::ModalBar, std::make_unique<StruckModel>());
    return models;
}

}  // namespace keyvora
