// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Switching computer-keyboard play on and off: the toggle cmdKeyboard, the menu command
// mnuPlaykeyboard (F4), the status text, and keeping the keyboard focus on the toggle while playing.

#include <QObject>

#include "core/performance/KeyboardPlay.h"

class QAction;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;

namespace keyvora {

/// The hint shown while computer-keyboard play is on.
inline constexpr const char* kKeyboardModeHint =
    "To play the musical keys with the computer keyboard, use the top two and bottom two rows of the "
    "keyboard.";

/// Runs computer-keyboard play on the main window: delivers the toggle's key events to KeyboardPlay and
/// owns the guard timer tmrDebuggerDblClick and the focus-return timer tmrSetFocus.
class KeyboardMode : public QObject {
    Q_OBJECT
  public:
    /// `window` is the main window; the menu command may be null. The caller connects the command's
    /// clicks to mnuPlaykeyboard_Click (with its own tick taken back).
    KeyboardMode(QWidget* window, QPushButton* cmdKeyboard, QAction* mnuPlaykeyboard, QStatusBar* statusBar,
                 KeyboardPlay& play);
    ~KeyboardMode() override;

    /// Starts the guard timer, as the main window's load does: a toggle within 10 ms is ignored.
    void startLoadGuard();

    /// The toggle's state changed (by the user or the program): enters or leaves keyboard play,
    /// unless the guard timer runs.
    void cmdKeyboard_Click();
    /// The menu command (also F4): one change of mode.
    void mnuPlaykeyboard_Click();
    void EnterKeyboardMode();
    void LeaveKeyboardMode();
    /// Gives the focus back to the toggle at once while play is on (the recorder's toggles call this
    /// when the mouse button is released over them).
    void returnFocus();

    QTimer* tmrDebuggerDblClick() const { return tmrDebuggerDblClick_; }
    QTimer* tmrSetFocus() const { return tmrSetFocus_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool cmdKeyboard_Key(QEvent* event);
    void cmdKeyboard_LostFocus(QEvent* event);
    void tmrSetFocus_Timer();
    void Form_LostFocus();
    void strayKeyRelease(QObject* receiver, QEvent* event);

    QWidget* window_;
    QPushButton* cmdKeyboard_;
    QAction* mnuPlaykeyboard_;
    QStatusBar* statusBar_;
    KeyboardPlay& play_;
    QTimer* tmrDebuggerDblClick_;
    QTimer* tmrSetFocus_;
};

}  // namespace keyvora
