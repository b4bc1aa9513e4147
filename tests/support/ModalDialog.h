// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving a modal dialog that a command opens: the test gets the dialog while it is open, and a command
// that opens none fails at once instead of leaving the test waiting.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace keyvora::test {

/// Runs `open`, which must show a modal dialog before it returns, and hands that dialog to `handle` while
/// it is open. Fails the test when `open` returns without having shown one. A dialog that `handle` leaves
/// open (for instance after a failed assertion) is rejected, so the test never hangs on it.
/// Returns whether a dialog was shown.
inline bool withModalDialog(const std::function<void()>& open, const std::function<void(QWidget*)>& handle) {
    bool shown = false;
    QTimer poll;  // lives only as long as this call: it can never act in a later test
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || shown) return;
        shown = true;
        poll.stop();
        handle(dialog);
        if (QApplication::activeModalWidget() == dialog) {
            if (auto* asDialog = qobject_cast<QDialog*>(dialog))
                asDialog->reject();
            else
                dialog->close();
        }
    });
    poll.start();
    open();
    poll.stop();
    if (!shown) ADD_FAILURE() << "no modal dialog was shown";
    return shown;
}

}  // namespace keyvora::test
