// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/options/DeviceSelection.h"

#include <algorithm>
#include <cctype>

namespace keyvora {

bool isPreferredDeviceName(const std::string& name) {
    static const std::string kPrefix = "yamaha";
    if (name.size() < kPrefix.size()) return false;
    return std::equal(kPrefix.begin(), kPrefix.end(), name.begin(), [](char a, char b) {
        return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
    });
}

DeviceListing enumerateDevices(MidiOutPort& port) {
    DeviceListing listing;
    const int count = port.deviceCount();
    for (int id = 0; id < count; ++id) {
        std::string name = port.productName(id);
        if (isPreferredDeviceName(name)) listing.defaultItem = id + 1;  // the last one wins
        listing.names.push_back(std::move(name));
        if (id == kMaxListedDevices - 1) break;
    }
    return listing;
}

DeviceSelection::DeviceSelection(OutputState& state, modAPIMidi& midi, DeviceMenuWindow& window)
    : state_(state), midi_(midi), window_(window) {}

void DeviceSelection::Device_Click(int index) {
    window_.checkDevice(state_.CurrentDeviceId + 1, false);
    window_.checkDevice(index, true);
    state_.CurrentDeviceId = index - 1;
    window_.StopAllNotes();
    state_.LastResult = midi_.port().close(state_.MidiOutHandle);
    state_.LastResult = midi_.port().open(state_.MidiOutHandle, state_.CurrentDeviceId);
    if (state_.LastResult != midierr::kOk) {
        midi_.ShowMidiError("opening MIDI device", state_.LastResult);
        return;
    }
    window_.runResetOptions();
    // At start-up the built-in synthesizer may still be in the making when it opens: the reset has gone
    // to it in order meanwhile, and how its open ended is known here.
    state_.LastResult = midi_.port().settle(state_.MidiOutHandle);
    if (state_.LastResult != midierr::kOk) midi_.ShowMidiError("opening MIDI device", state_.LastResult);
}

void DeviceSelection::deviceLost() { window_.checkDevice(state_.CurrentDeviceId + 1, false); }

}  // namespace keyvora
