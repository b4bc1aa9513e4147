// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "MIDI Device" menu's logic: listing the outputs at start-up and opening the chosen one.

#include <string>
#include <vector>

#include "core/midi/OutputState.h"
#include "core/midi/modAPIMidi.h"

namespace keyvora {

/// The menu has nine device items after "MIDI Mapper".
inline constexpr int kMaxListedDevices = 9;

/// What the start-up enumeration found.
struct DeviceListing {
    std::vector<std::string> names;  ///< product names of device ids 0.. (menu items 1..), at most nine
    int defaultItem = 0;             ///< menu index to open: the last name starting with "Yamaha", else 0
};

/// Lists the output devices; ids 9 and beyond are never listed.
DeviceListing enumerateDevices(MidiOutPort& port);

/// True when the name begins with "Yamaha", in any mix of upper and lower case.
bool isPreferredDeviceName(const std::string& name);

/// The window as the device menu uses it.
class DeviceMenuWindow {
  public:
    virtual ~DeviceMenuWindow() = default;
    /// The mark of the Device(index) item.
    virtual void checkDevice(int index, bool checked) = 0;
    /// Runs after a good open.
    virtual void runResetOptions() = 0;
    /// Runs just before the open device is closed: the notes it sounds stop there.
    virtual void StopAllNotes() = 0;
};

/// Opens a device chosen in the menu (`Device_Click`).
class DeviceSelection {
  public:
    DeviceSelection(OutputState& state, modAPIMidi& midi, DeviceMenuWindow& window);

    void Device_Click(int index);
    /// The open device went away with its JACK server: its item loses the check mark, so that the menu
    /// shows no device as the one in use until the user chooses one.
    void deviceLost();

  private:
    OutputState& state_;
    modAPIMidi& midi_;
    DeviceMenuWindow& window_;
};

}  // namespace keyvora
