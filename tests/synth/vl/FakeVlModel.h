// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stand-in for the VL part's physical models: it sounds a plain sine at the note's frequency, reports
// the work it is asked for, and breaks (gives a sample that is not finite, or far beyond full scale)
// when told to. Every family of the VL part plays one of these, so that what the part does around its
// model (envelopes, levels, pan, the guard against a broken model) can be heard alone.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "synth/vl/VlModels.h"

namespace keyvora::test {

/// What the stand-ins of one part were asked to do, added up.
struct FakeVlLog {
    long ticks = 0;   // samples computed
    long primed = 0;  // steps of a note's set-up done
    int starts = 0;
};

class FakeVlModel final : public VlModel {
  public:
    FakeVlModel(FakeVlLog& log, bool blown, int setUpSteps) : log_(log), blown_(blown), setUp_(setUpSteps) {}

    /// The sample `ticks` from now is `value` (NaN, infinity, or a huge number).
    void breakIn(int ticks, double value) {
        breakIn_ = ticks;
        poison_ = value;
    }

    void start(double hz, double /*strength*/) override {
        ++log_.starts;
        hz_ = hz;
        phase_ = 0;
        setUpLeft_ = setUp_;
    }
    void retune(double hz) override { hz_ = hz; }
    void breathe(double /*pressure*/) override {}
    void shape(double /*tone*/) override {}
    void noise(double /*amount*/) override {}
    void vibrato(double /*depth*/) override {}
    void stop() override {}
    void silence() override {
        phase_ = 0;
        setUpLeft_ = 0;
    }
    int prime(int budget) override {
        const int steps = std::min(budget, setUpLeft_);
        setUpLeft_ -= steps;
        log_.primed += steps;
        return steps;
    }
    double tick() override {
        ++log_.ticks;
        if (breakIn_ > 0 && --breakIn_ == 0) return poison_;
        // The frequency is the models' (see kVlModelRate): a tick is 1 / kVlModelRate of their second.
        phase_ += 2 * std::numbers::pi * hz_ / kVlModelRate;
        if (phase_ > 2 * std::numbers::pi) phase_ -= 2 * std::numbers::pi;
        return 0.5 * std::sin(phase_);
    }
    bool blown() const override { return blown_; }

  private:
    FakeVlLog& log_;
    bool blown_;
    int setUp_;
    int setUpLeft_ = 0;
    double hz_ = 440, phase_ = 0;
    int breakIn_ = 0;
    double poison_ = 0;
};

/// A stand-in for every family; `each` receives them in the order of VlFamily.
inline VlModelSet fakeVlModels(FakeVlLog& log, bool blown = false, int setUpSteps = 0,
                               std::array<FakeVlModel*, kVlFamilyCount>* each = nullptr) {
    VlModelSet models;
    for (std::size_t i = 0; i < kVlFamilyCount; ++i) {
        auto model = std::make_unique<FakeVlModel>(log, blown, setUpSteps);
        if (each != nullptr) (*each)[i] = model.get();
        models[i] = std::move(model);
    }
    return models;
}

}  // namespace keyvora::test
