// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preset tune on the main window: the "Preset Song" toggle, Timer2 and the menus the tune locks.

#include <QObject>

#include "core/system/FocusHandBack.h"
#include "core/tune/PresetTune.h"

class QMenu;
class QPushButton;
class QTimer;

namespace keyvora {

class VoiceBrowser;

/// Connects the toggle and Timer2 to the tune and switches the window's menus for it.
class PresetTunePanel : public QObject, public PresetTuneWindow {
    Q_OBJECT
  public:
    struct Controls {
        QPushButton* Preset = nullptr;
        QMenu* MIDI_Device = nullptr;
        QMenu* Base_Note = nullptr;
        QMenu* Sel_Channel = nullptr;
        const VoiceBrowser* voices = nullptr;  ///< tells whether the VL list is chosen
        FocusHandBack* focus = nullptr;        ///< the window, which takes the focus when the tune stops
    };

    PresetTunePanel(Controls controls, QObject* parent);

    /// Connects the toggle and Timer2 to the tune, which switches this panel.
    void connectTune(PresetTune& tune);

    QTimer* Timer2() const { return timer_; }

  private:
    void setTimerInterval(int milliseconds) override;
    void setTimerEnabled(bool enabled) override;
    void setDeviceMenuEnabled(bool enabled) override;
    void setNoteMenusEnabled(bool enabled) override;
    void focusWindow() override;
    bool vlSelected() const override;

    Controls controls_;
    QTimer* timer_ = nullptr;
};

}  // namespace keyvora
