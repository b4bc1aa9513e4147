// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/options/OptionsMenus.h"

#include <QAction>
#include <QApplication>

#include "core/voices/VoiceBrowser.h"
#include "ui/controls/Controls.h"

namespace keyvora {

// Links the option menus' items to the logic behind them and carries that logic's calls back to
// the window. A triggered item calls its selection object, whose calls back arrive in the
// overrides here to set marks, show messages or move the focus. connectOptions() has to run first,
// since runResetOptions() and setBaseNote() use the pointers it stores.
OptionsMenus::OptionsMenus(Items items, Window window) : items_(items), window_(std::move(window)) {}

// The handlers hold devices and channels by reference and reset is kept as a pointer, so all three
// must outlive the connections.
void OptionsMenus::connectOptions(DeviceSelection& devices, ChannelSelection& channels, ResetOptions& reset) {
    channels_ = &channels;
    reset_ = &reset;
    // A checkable item toggles itself before its handler runs; the handlers set the marks themselves.
    for (int i = 0; i < static_cast<int>(items_.Device.size()); ++i) {
        connectCheckItem(items_.Device[static_cast<std::size_t>(i)], this,
                         [&devices, i] { devices.Device_Click(i); });
    }
    for (int channel = 0; channel < static_cast<int>(items_.Chn.size()); ++channel) {
        connectCheckItem(items_.Chn[static_cast<std::size_t>(channel)], this,
                         [&channels, channel] { channels.Chn_Click(channel); });
    }
    // Base() turns these notes into indexes 0, 1 and 2, for example 36 / 12 - 1 = 2.
    for (int note : {12, 24, 36}) {
        connectCheckItem(Base(note), this, [&channels, note] { channels.Base_Click(note); });
    }
    connect(items_.Panic, &QAction::triggered, this, [this] { runResetOptions(); });
}

// An index outside the device items is ignored; checkChannel() makes no such test and needs a
// valid channel.
void OptionsMenus::checkDevice(int index, bool checked) {
    if (index >= 0 && index < static_cast<int>(items_.Device.size()))
        items_.Device[static_cast<std::size_t>(index)]->setChecked(checked);
}

void OptionsMenus::runResetOptions() { reset_->run(); }

void OptionsMenus::StopAllNotes() { window_.stopAllNotes(); }

void OptionsMenus::checkChannel(int channel, bool checked) {
    items_.Chn[static_cast<std::size_t>(channel)]->setChecked(checked);
}

void OptionsMenus::checkBase(int note, bool checked) { Base(note)->setChecked(checked); }

bool OptionsMenus::vlSelected() const { return window_.voices->vlChosen(); }

void OptionsMenus::showMessageBox(const std::string& text) { window_.messageBox(text); }

// Qt stacks override cursors, so each call with true needs one with false to bring the earlier
// pointer back.
void OptionsMenus::setBusyPointer(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void OptionsMenus::setBaseNote(int note) { channels_->Base_Click(note); }

void OptionsMenus::handBackFocus() { window_.focus->handBackFocus(); }

void OptionsMenus::focusWindow() { window_.focus->focusWindow(); }

}  // namespace keyvora
