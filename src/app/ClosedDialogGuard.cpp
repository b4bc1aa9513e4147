// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ClosedDialogGuard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace keyvora {

namespace {

/// The widget a pop-up belongs to: its parent (a drop-down's list box) or, for a parentless pop-up such
/// as a completion list, the control it forwards the keyboard to.
QWidget* owner(const QWidget* popup) {
    return popup->parentWidget() != nullptr ? popup->parentWidget() : popup->focusProxy();
}

}  // namespace

ClosedDialogGuard::ClosedDialogGuard(QWidget* window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
}

ClosedDialogGuard::~ClosedDialogGuard() { qApp->removeEventFilter(this); }

bool ClosedDialogGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && qobject_cast<QDialog*>(widget) != nullptr) dialogClosed(widget);
    }
    return false;
}

void ClosedDialogGuard::dialogClosed(QWidget* dialog) {
    for (QWidget* popup : QApplication::topLevelWidgets()) {
        if (popup->windowType() != Qt::Popup || !popup->isVisible()) continue;
        const QWidget* from = owner(popup);
        if (from != nullptr && from->window() == dialog) popup->close();
    }
    // Once the dialog has left the list of open dialogs.
    QTimer::singleShot(0, this, &ClosedDialogGuard::returnKeyboard);
}

void ClosedDialogGuard::returnKeyboard() {
    if (QApplication::activePopupWidget() != nullptr) return;  // a menu or a list took the keyboard since
    QWidget* next = QApplication::activeModalWidget();
    if (next == nullptr || !next->isVisible()) next = window_;
    if (!next->isVisible() || next->isMinimized()) return;
    next->activateWindow();
}

}  // namespace keyvora
