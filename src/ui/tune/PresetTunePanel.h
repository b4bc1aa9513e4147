// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preset tune on the main window: the "Preset Song" toggle, Timer2 and the controls the tune locks.

#include <QObject>

#include "core/system/FocusHandBack.h"
#include "core/tune/PresetTune.h"

class QListWidget;
class QMenu;
class QPushButton;
class QTimer;

namespace keyvora {

class VoiceBrowser;

/// Connects the toggle and Timer2 to the tune and switches the window's controls for it.
class PresetTunePanel : public QObject, private PresetTuneWindow {
    Q_OBJECT
  public:
    struct Controls {
        QPushButton* Preset = nullptr;
        QMenu* MIDI_Device = nullptr;
        QMenu* Base_Note = nullptr;
        QMenu* Sel_Channel = nullptr;
        QListWidget* chord = nullptr;
        const VoiceBrowser* voices = nullptr;  ///< tells whether the VL list is chosen
        FocusHandBack* focus = nullptr;        ///< the window, which takes the focus when the tune stops
    };

    PresetTunePanel(Controls controls, NoteEngine& notes, QObject* parent);

    QTimer* Timer2() const { return timer_; }
    PresetTune& tune() { return tune_; }

  private:
    void setTimerInterval(int milliseconds) override;
    void setTimerEnabled(bool enabled) override;
    void setDeviceMenuEnabled(bool enabled) override;
    void setNoteMenusEnabled(bool enabled) override;
    void selectSingleNote() override;
    void setChordListEnabled(bool enabled) override;
    void focusChordList() override;
    void focusWindow() override;
    bool vlSelected() const override;

    Controls controls_;
    QTimer* timer_ = nullptr;
    PresetTune tune_;
};

}  // namespace keyvora
