// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound behaviour on a recording port, with controls that act like the window's: assigning a slider a
// different value runs its change handling, the same value does nothing; a switch or list runs its
// handling when its state changes.

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/midi/modAPIMidi.h"
#include "core/sound/SoundParameters.h"
#include "core/state/SharedState.h"
#include "support/RecordingPort.h"

namespace keyvora::test {

/// The sound controls without widgets, with the focus hand-back and the glide's timer.
class FakeSoundControls : public SoundValues, public FocusHandBack, public GlideHost {
  public:
    FakeSoundControls() {
        for (const SliderRow& row : kSliderRows) {
            values[at(row.id)] = row.initial;
            captions[at(row.id)] = row.caption;
        }
        for (const SwitchRow& row : kSwitchRows) switchCaptions[at(row.id)] = row.caption;
    }

    void attach(SoundParameters& parameters) { handlers = &parameters; }

    int value(SoundSlider id) const override { return values[at(id)]; }
    void setValue(SoundSlider id, int value) override {
        if (values[at(id)] == value) return;
        values[at(id)] = value;
        handlers->Slider_Change(id);
    }
    bool isEnabled(SoundSlider id) const override { return enabled[at(id)]; }
    void setEnabled(SoundSlider id, bool on) override { enabled[at(id)] = on; }
    void setCaption(SoundSlider id, const std::string& caption) override {
        captions[at(id)] = caption;
        if (onCaption) onCaption(id);
    }
    bool isChecked(SoundSwitch id) const override { return checked[at(id)]; }
    void setCaption(SoundSwitch id, const std::string& caption) override { switchCaptions[at(id)] = caption; }
    int selectedItem(EffectList id) const override { return selected[at(id)]; }
    void handBackFocus() override { ++focusHandBacks; }
    void focusWindow() override {}
    bool timer1Enabled() const override { return timer1; }
    void setTimer1Enabled(bool on) override { timer1 = on; }
    void processPendingEvents() override {
        ++eventRounds;
        if (onPendingEvents) onPendingEvents();
    }

    /// The user checks or clears a switch.
    void setChecked(SoundSwitch id, bool on) {
        if (checked[at(id)] == on) return;
        checked[at(id)] = on;
        handlers->Switch_Click(id);
    }
    /// The user chooses an entry of an effect-type list.
    void select(EffectList id, int item) {
        if (selected[at(id)] == item) return;
        selected[at(id)] = item;
        handlers->EffectList_Click(id);
    }
    const std::string& caption(SoundSlider id) const { return captions[at(id)]; }
    const std::string& caption(SoundSwitch id) const { return switchCaptions[at(id)]; }

    SoundParameters* handlers = nullptr;
    std::array<int, kSliderCount> values{};
    std::array<bool, kSliderCount> enabled = [] {
        std::array<bool, kSliderCount> all{};
        all.fill(true);
        return all;
    }();
    std::array<std::string, kSliderCount> captions{};
    std::array<bool, kSwitchCount> checked{};
    std::array<std::string, kSwitchCount> switchCaptions{};
    std::array<int, kEffectListCount> selected{-1, -1, -1};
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

/// The sound handlers after the window's load: header built, device open, channel 1.
struct SoundRig {
    SoundRig()
        : midi(
              port, state, [this](int ms) { port.notePause(ms); },
              [this](const std::string& text) { boxes.push_back(text); }) {
        state.SysExHeader = {0xF0, 0x43, 0x10, 0x4C};
        port.open(state.MidiOutHandle, kMidiMapper);
        port.clear();
        controls.attach(parameters);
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
    SoundParameters parameters{midi, state, controls, controls, controls};
};

}  // namespace keyvora::test
