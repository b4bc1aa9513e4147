// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The physical models behind the VL voices, one per family, built on STK's waveguides. They load no
// rawwave file: every excitation is a breath, a bow, a noise burst or a strike pulse made here.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "synth/vl/VlVoices.h"

namespace keyvora {

/// White noise from −1 to 1 (xorshift): the models' breath and plucks, without the C library's rand(),
/// which takes a lock (STK's own noise calls it).
class VlNoise {
  public:
    double tick() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_ = 0x2545F491u;
};

/// One physical model, driven sample by sample from the audio thread. Frequencies are in the model's own
/// rate (see kVlModelRate); nothing here allocates once the model is made.
class VlModel {
  public:
    virtual ~VlModel() = default;
    /// A new note at hz with its attack (a blown model waits for breathe()).
    virtual void start(double hz, double strength) = 0;
    /// The sounding note moves to hz without a new attack.
    virtual void retune(double hz) = 0;
    /// The breath pressure or bow speed: 0 none, 1 a forte note, up to 1.5.
    virtual void breathe(double pressure) = 0;
    /// Reed stiffness, lip tension, jet length, bow pressure: −1 to 1, 0 as the model comes.
    virtual void shape(double tone) = 0;
    /// The bore's mode that lips settle on, counted from the note's own: −1 the register below, +1 the
    /// one above (slack or tight lips). Models without lips have one register.
    virtual void partial(int /*step*/) {}
    /// Overblowing, 0 to 1, for a model that screams of its own accord (brass lips forced into a brassy
    /// blare); the VL part drives every model's sound into a soft limit besides.
    virtual void overblow(double /*drive*/) {}
    /// The model's own noise in the breath, 0 to 1.
    virtual void noise(double amount) = 0;
    /// The player's vibrato, 0 to 1.
    virtual void vibrato(double depth) = 0;
    /// The key is released: a string is damped, a blown model simply loses its breath.
    virtual void stop() = 0;
    /// Clears every delay and filter: the model falls silent at once.
    virtual void silence() = 0;
    /// What start() leaves to do before the note sounds (a bore or a string filled with its first
    /// wave), done a share at a time so that no single audio period carries all of it: does at most
    /// `budget` steps and returns how many it did (fewer than `budget`: nothing is left).
    virtual int prime(int /*budget*/) { return 0; }
    virtual double tick() = 0;
    /// True for reeds, jets, lips and bows, which sound only while blown or bowed.
    virtual bool blown() const { return true; }
};

/// The rate the models compute their delays and filters for. STK keeps one rate for the whole process;
/// an engine at another rate scales every frequency it passes by kVlModelRate / its own rate.
constexpr double kVlModelRate = 48000;

/// The rate a model is ticked at (the output's) against the rate its STK parts count in, so that every
/// time and frequency the model sets keeps its value in seconds and hertz.
struct VlClock {
    explicit VlClock(double sampleRate) : rate(sampleRate), toModel(kVlModelRate / sampleRate) {}
    /// A frequency as STK's oscillators and filters count it.
    double hz(double realHz) const { return realHz * toModel; }
    /// A time as STK's envelopes count it.
    double stkSeconds(double seconds) const { return seconds / toModel; }
    /// A time in ticks.
    int ticks(double seconds) const { return static_cast<int>(seconds * rate); }
    /// A per-tick factor (a pole, a decay) chosen for kVlModelRate, at this rate.
    double perTick(double atModelRate) const { return std::pow(atModelRate, toModel); }

    double rate, toModel;
};

/// One model of each family, in the order of VlFamily.
using VlModelSet = std::array<std::unique_ptr<VlModel>, kVlFamilyCount>;

/// One model of every family, ticked at sampleRate, made for notes down to lowestHz (in the models'
/// frequencies, see kVlModelRate).
VlModelSet makeVlModels(double lowestHz, double sampleRate);

/// The model of a bowed, plucked or struck family (Bowed, Plucked, Sitar, ModalBar) for makeVlModels.
std::unique_ptr<VlModel> makeStringModel(VlFamily family, double lowestHz, const VlClock& clock);

}  // namespace keyvora
