// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What happens when a box or a dialog of the program closes: nothing of it stays on screen, and the
// keyboard goes back to the window it came from.

#include <QObject>

class QWidget;

namespace keyvora {

/// Watches every dialog of the application (message boxes, the About box, the recording file dialog).
/// When one closes, the pop-ups it opened (a file name's completion list, a drop-down) close with it,
/// and the keyboard goes to the dialog still open below it or, when none is, to the main window, whose
/// focused control (the keyboard-play toggle while playing) gets the keys again. Without a window
/// manager nothing else would: the keyboard would stay with the screen's root window, or with a
/// completion list left open over the main window.
class ClosedDialogGuard : public QObject {
    Q_OBJECT
  public:
    /// `window` is the main window; the guard belongs to it.
    explicit ClosedDialogGuard(QWidget* window);
    ~ClosedDialogGuard() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void dialogClosed(QWidget* dialog);
    void returnKeyboard();

    QWidget* window_;
};

}  // namespace keyvora
