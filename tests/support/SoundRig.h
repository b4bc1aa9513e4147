// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound model on a recording port, with a window that shows what the model tells it (each new
// caption), hands the focus back and runs the glide's timer by hand.

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/midi/modAPIMidi.h"
#include "core/sound/SoundModel.h"
#include "core/state/SharedState.h"
#include "support/RecordingPort.h"

namespace keyvora::test {

/// The sound controls as the window shows them, with the focus hand-back and the glide's timer.
class FakeSoundControls : public SoundModel::Listener, public SoundModel::Host, public FocusHandBack {
  public:
    FakeSoundControls() {
        for (const SliderRow& row : kSliderRows) captions[at(row.id)] = row.caption;
        for (const SwitchRow& row : kSwitchRows) switchCaptions[at(row.id)] = row.caption;
    }

    /// Shows the model's controls from now on.
    void attach(SoundModel& model) {
        sound = &model;
        model.setListener(this);
        model.setHost(this);
    }

    // What the model tells: a slider's new caption shows (and calls onCaption), a switch's caption shows.
    void sliderChanged(SoundSlider id) override {
        ++told[at(id)];
        const std::string& text = sound->caption(id);
        if (captions[at(id)] == text) return;
        captions[at(id)] = text;
        if (onCaption) onCaption(id);
    }
    void switchChanged(SoundSwitch id) override {
        ++switchTold[at(id)];
        switchCaptions[at(id)] = sound->caption(id);
    }
    void listChanged(EffectList /*id*/) override {}

    void handBackFocus() override { ++focusHandBacks; }
    void focusWindow() override {}
    bool timer1Enabled() const override { return timer1; }
    void setTimer1Enabled(bool on) override { timer1 = on; }
    void processPendingEvents() override {
        ++eventRounds;
        if (onPendingEvents) onPendingEvents();
    }

    const std::string& caption(SoundSlider id) const { return captions[at(id)]; }
    const std::string& caption(SoundSwitch id) const { return switchCaptions[at(id)]; }

    SoundModel* sound = nullptr;
    std::array<std::string, kSliderCount> captions{};
    std::array<int, kSliderCount> told{};  ///< how often the model told of each slider
    std::array<std::string, kSwitchCount> switchCaptions{};
    std::array<int, kSwitchCount> switchTold{};  ///< how often the model told of each switch
    bool timer1 = false;
    int focusHandBacks = 0;
    int eventRounds = 0;
    std::function<void(SoundSlider)> onCaption;
    std::function<void()> onPendingEvents;

  private:
    template <typename Id>
    static std::size_t at(Id id) {
        return static_cast<std::size_t>(id);
    }
};

/// A message as hexadecimal bytes, "F0 43 10 4C 08 00 0E 40 F7".
inline std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (std::uint8_t b : bytes) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", b);
        if (!out.empty()) out += ' ';
        out += text;
    }
    return out;
}

/// The sound model after the window's load: header built, device open, channel 1.
struct SoundRig {
    SoundRig()
        : midi(
              port, state, [this](int ms) { port.notePause(ms); },
              [this](const std::string& text) { boxes.push_back(text); }) {
        state.SysExHeader = {0xF0, 0x43, 0x10, 0x4C};
        port.open(state.MidiOutHandle, kMidiMapper);
        port.clear();
        controls.attach(sound);
    }

    /// What went out, in order: each message as hex and each pause as "pause 50".
    std::vector<std::string> stream() const {
        std::vector<std::string> out;
        for (const auto& e : port.events()) {
            if (e.call == RecordingPort::Call::Pause)
                out.push_back("pause " + std::to_string(e.milliseconds));
            for (const auto& bytes : e.delivered) out.push_back(hex(bytes));
        }
        return out;
    }
    /// The messages alone, as hex.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& bytes : port.sentMessages()) out.push_back(hex(bytes));
        return out;
    }

    RecordingPort port;
    SharedState state;
    std::vector<std::string> boxes;
    modAPIMidi midi;
    FakeSoundControls controls;
    SoundModel sound{midi, state, controls};
};

}  // namespace keyvora::test
