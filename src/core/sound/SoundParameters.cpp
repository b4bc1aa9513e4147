// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sound/SoundParameters.h"

#include "core/midi/Controllers.h"

namespace keyvora {

namespace {

// What a caption subtracts from the stored value: 24 stored shows 0 for Semitones, and 64 shows 0
// for Centred and Pan.
int captionOffset(Shown shown) {
    switch (shown) {
        case Shown::Value:
            return 0;
        case Shown::Semitones:
            return 24;
        case Shown::Centred:
        case Shown::Pan:
            return 64;
    }
    // Reached only by a value outside the enum. With no default in the switch, a compiler can warn
    // when a new Shown lacks its case.
    return 0;
}

/// A switch sends its controller with 127 when on, 0 when off.
constexpr int kSwitchOn = 127;
/// The value the VL sliders take when the VL voice list is chosen.
constexpr int kVlStart = 64;
constexpr std::uint8_t kVariationConnect = 0x5A;

}  // namespace

// Pan 0 is a setting of its own and reads "Rnd"; without the early return it would show -64. Pan 1
// shows -63 and 127 shows 63.
std::string sliderCaption(const SliderRow& row, int value) {
    const std::string head = std::string(row.valueName) + " = ";
    if (row.shown == Shown::Pan && value == 0) return head + "Rnd";
    return head + std::to_string(value - captionOffset(row.shown));
}

// The object keeps references to midi, play, view and focus, so these must outlive it.
SoundParameters::SoundParameters(modAPIMidi& midi, const PlayState& play, SoundValues& view,
                                 FocusHandBack& focus, GlideHost& host)
    : midi_(midi), play_(play), view_(view), focus_(focus), glide_(midi, play, view, host) {}

void SoundParameters::sendXgParameter(std::initializer_list<std::uint8_t> addressAndData) {
    ByteString out = midi_.sysExHeader();
    out.insert(out.end(), addressAndData);
    out.push_back(0xF7);
    midi_.SendSysEx(out);
}

// Reached through the view when a slider's value changes. The pitch bend returns early, so its
// caption is never written here.
void SoundParameters::Slider_Change(SoundSlider id) {
    const SliderRow& row = sliderRow(id);
    const int value = view_.value(id);
    const int channel = play_.CurrentChannel;
    switch (row.message.kind) {
        case SendKind::PitchBend:
            glide_.Pitch_Change();
            return;
        case SendKind::SysEx: {
            const auto& address = row.message.address;
            // A parameter held per part takes the current channel as its middle address byte; the
            // others keep the byte from the table.
            const auto middle = row.message.partByte ? static_cast<std::uint8_t>(channel) : address[1];
            sendXgParameter(
                {address[0], middle, address[2], static_cast<std::uint8_t>(value + row.message.dataOffset)});
            break;
        }
        case SendKind::ControlChange:
            midi_.SendControlChange(row.message.number, value, channel);
            break;
        case SendKind::VibratoParameter:
            // The XG vibrato parameters are NRPN 01 08 to 01 0A.
            midi_.SendControlChange(midicc::kNrpnMsb, 1, channel);
            midi_.SendControlChange(midicc::kNrpnLsb, row.message.number, channel);
            // Data Entry acts on whichever parameter was selected last, so both NRPN halves must
            // go out first.
            midi_.SendControlChange(midicc::kDataEntry, value, channel);
            // Closed with the null registered parameter number.
            midi_.SendControlChange(midicc::kRpnMsb, midicc::kNullParameter, channel);
            // Without this null selection, a later Data Entry on the channel would still alter the
            // vibrato parameter.
            midi_.SendControlChange(midicc::kRpnLsb, midicc::kNullParameter, channel);
            break;
    }
    view_.setCaption(id, sliderCaption(row, view_.value(id)));
}

// Sends nothing itself: setValue runs the change handling, and a slider already at its default
// stays quiet.
void SoundParameters::Label_Click(SoundSlider id) {
    if (isVlSlider(id) && !view_.isEnabled(id)) return;
    view_.setValue(id, sliderRow(id).defaultValue);
}

// Variation goes out as a SysEx message, every other switch as a controller on the current
// channel. All paths end by handing the focus back.
void SoundParameters::Switch_Click(SoundSwitch id) {
    const SwitchRow& row = kSwitchRows[static_cast<std::size_t>(id)];
    const bool on = view_.isChecked(id);
    if (id == SoundSwitch::Variation) {
        sendXgParameter({0x02, 0x01, kVariationConnect, static_cast<std::uint8_t>(on ? 0x01 : 0x00)});
        view_.setCaption(id, on ? "On" : "Off");
    } else if (id == SoundSwitch::Portamento && !on) {
        view_.setCaption(id, portamentoCaption(false));
        // Each moves only when not at 0 already, and then sends its own controller.
        view_.setValue(SoundSlider::PortamentoTime, 0);
        // Both sliders reach 0 before the switch's own controller goes out, so the off message is
        // the last of the sequence.
        view_.setValue(SoundSlider::PortamentoCtrl, 0);
        midi_.SendControlChange(row.controller, 0, play_.CurrentChannel);
    } else {
        if (id == SoundSwitch::Portamento) view_.setCaption(id, portamentoCaption(true));
        midi_.SendControlChange(row.controller, on ? kSwitchOn : 0, play_.CurrentChannel);
    }
    focus_.handBackFocus();
}

void SoundParameters::EffectList_Click(EffectList id) {
    const EffectListRow& list = kEffectListRows[static_cast<std::size_t>(id)];
    const int item = view_.selectedItem(id);
    // No entry, or one past the table, sends nothing and leaves the focus where it is. The test
    // must precede the cast, which would turn -1 into a huge index.
    if (item < 0 || item >= static_cast<int>(list.entries.size())) return;
    const EffectType& type = list.entries[static_cast<std::size_t>(item)];
    sendXgParameter({0x02, 0x01, list.addressLow, type.high, type.low});
    focus_.handBackFocus();
}

// Two passes, so that every VL slider is enabled before the first value moves and sends.
void SoundParameters::enableVlSliders() {
    for (SoundSlider id : kVlSliders) view_.setEnabled(id, true);
    for (SoundSlider id : kVlSliders) view_.setValue(id, kVlStart);
}

// Only the view changes; no message goes out.
void SoundParameters::disableVlSliders() {
    for (SoundSlider id : kVlSliders) {
        view_.setEnabled(id, false);
        view_.setCaption(id, sliderRow(id).caption);
    }
}

}  // namespace keyvora
