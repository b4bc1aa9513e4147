// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output port for benchmarks: it counts note-ons and takes the time of the n-th one, nothing else,
// so that the figures are those of Keyvora's own path.

#include <chrono>

#include "core/midi/MidiOutPort.h"

namespace keyvora {

using Clock = std::chrono::steady_clock;

/// An output port that notes when the n-th note-on since the last arm() arrives.
class CountingMidiOut : public MidiOutPort {
  public:
    void arm(int noteOns) {
        remaining_ = noteOns;
        done_ = {};
    }
    Clock::time_point done() const { return done_; }

    int deviceCount() override { return 0; }
    std::string productName(int) override { return {}; }
    MidiResult open(DeviceHandle& handle, int) override {
        handle = 1;
        return midierr::kOk;
    }
    MidiResult close(DeviceHandle) override { return midierr::kOk; }
    MidiResult send(DeviceHandle, MessageBytes message) override {
        if (!message.empty() && (message[0] & 0xF0) == 0x90 && --remaining_ == 0) done_ = Clock::now();
        return midierr::kOk;
    }
    MidiResult reset(DeviceHandle) override { return midierr::kOk; }
    MidiResult prepareLong(DeviceHandle, MessageBytes) override { return midierr::kOk; }
    MidiResult unprepareLong(DeviceHandle, MessageBytes) override { return midierr::kOk; }

  private:
    int remaining_ = 0;
    Clock::time_point done_{};
};

}  // namespace keyvora
