// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "MIDI Device", "Channel" and "Base Note" menus and the Help menu's "Reset Options" command on the
// main window: each item runs its choice, and the choices' logic sets the items' marks and the pointer
// through this adapter.

#include <QObject>
#include <array>
#include <functional>
#include <span>

#include "core/options/ChannelSelection.h"
#include "core/options/DeviceSelection.h"
#include "core/options/ResetOptions.h"

class QAction;

namespace keyvora {

class VoiceBrowser;

/// The window as device selection, channel selection and Reset Options use it.
class OptionsMenus : public QObject, public DeviceMenuWindow, public ChannelMenuWindow, public ResetWindow {
    Q_OBJECT
  public:
    /// The menu items.
    struct Items {
        std::span<QAction* const> Device;  ///< Device(0) "MIDI Mapper", then the listed devices
        std::span<QAction* const> Chn;     ///< Chn(0..15)
        std::array<QAction*, 3> Base{};    ///< Base(12), Base(24), Base(36)
        QAction* Panic = nullptr;          ///< "Reset Options"
    };
    /// What the menus' logic reaches beyond the menus.
    struct Window {
        const VoiceBrowser* voices = nullptr;  ///< tells whether the VL list is chosen
        FocusHandBack* focus = nullptr;        ///< where the focus goes after a reset
        MessageBoxFunction messageBox;
        std::function<void()> stopAllNotes;  ///< every note sounding on the open device
    };

    OptionsMenus(Items items, Window window);

    /// Connects the items to the choices; the choices call back into this adapter from then on.
    void connectOptions(DeviceSelection& devices, ChannelSelection& channels, ResetOptions& reset);

    // DeviceMenuWindow and ChannelMenuWindow
    void checkDevice(int index, bool checked) override;
    void runResetOptions() override;
    void StopAllNotes() override;
    void checkChannel(int channel, bool checked) override;
    void checkBase(int note, bool checked) override;
    bool vlSelected() const override;
    void showMessageBox(const std::string& text) override;

    // ResetWindow
    void setBusyPointer(bool busy) override;
    void setBaseNote(int note) override;
    void handBackFocus() override;
    void focusWindow() override;

  private:
    QAction* Base(int note) const { return items_.Base[static_cast<std::size_t>(note / 12 - 1)]; }

    Items items_;
    Window window_;
    ChannelSelection* channels_ = nullptr;
    ResetOptions* reset_ = nullptr;
};

}  // namespace keyvora
