// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/performance/KeyboardMode.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "ui/performance/DetectableAutoRepeat.h"

namespace keyvora {

namespace {
constexpr int kGuardMs = 10;
constexpr int kFocusReturnMs = 500;

bool isKeypad(const QKeyEvent* key) { return key->modifiers().testFlag(Qt::KeypadModifier); }

bool isPopup(const QObject* object) {
    return object->isWidgetType() && static_cast<const QWidget*>(object)->windowType() == Qt::Popup;
}
}  // namespace

KeyboardMode::KeyboardMode(QWidget* window, QPushButton* cmdKeyboard, QAction* mnuPlaykeyboard,
                           QStatusBar* statusBar, KeyboardPlay& play)
    : window_(window),
      cmdKeyboard_(cmdKeyboard),
      mnuPlaykeyboard_(mnuPlaykeyboard),
      statusBar_(statusBar),
      play_(play),
      // The timers belong to the window, like its controls.
      tmrDebuggerDblClick_(new QTimer(window)),
      tmrSetFocus_(new QTimer(window)) {
    tmrDebuggerDblClick_->setObjectName("tmrDebuggerDblClick");
    tmrDebuggerDblClick_->setInterval(kGuardMs);
    tmrDebuggerDblClick_->setSingleShot(true);  // it stops itself at its first tick
    tmrSetFocus_->setObjectName("tmrSetFocus");
    tmrSetFocus_->setInterval(kFocusReturnMs);
    tmrSetFocus_->setSingleShot(true);
    connect(tmrSetFocus_, &QTimer::timeout, this, &KeyboardMode::tmrSetFocus_Timer);

    connect(cmdKeyboard_, &QPushButton::toggled, this, &KeyboardMode::cmdKeyboard_Click);
    // The menu command is connected by the window (its check mark is set by the mode changes).
    if (mnuPlaykeyboard_) mnuPlaykeyboard_->setCheckable(true);
    // A held key repeats as presses alone, so a repeat never passes for a release.
    requestDetectableAutoRepeat();
    // One application-wide filter: the toggle's keys and focus, the window's focus, the pop-ups that
    // open, and the releases of playing keys that reach another control.
    qApp->installEventFilter(this);
}

KeyboardMode::~KeyboardMode() { qApp->removeEventFilter(this); }

void KeyboardMode::startLoadGuard() { tmrDebuggerDblClick_->start(); }

void KeyboardMode::cmdKeyboard_Click() {
    if (tmrDebuggerDblClick_->isActive()) return;
    tmrDebuggerDblClick_->start();
    if (cmdKeyboard_->isChecked()) {
        EnterKeyboardMode();
    } else {
        LeaveKeyboardMode();
    }
}

void KeyboardMode::mnuPlaykeyboard_Click() {
    if (cmdKeyboard_->isChecked()) {
        cmdKeyboard_->setChecked(false);
    } else {
        cmdKeyboard_->setChecked(true);
        cmdKeyboard_->setFocus();
    }
    // Within the guard's 10 ms this second run does nothing: one change of mode per command.
    cmdKeyboard_Click();
}

void KeyboardMode::EnterKeyboardMode() {
    cmdKeyboard_->setFocus();
    statusBar_->showMessage(kKeyboardModeHint);
    if (mnuPlaykeyboard_) mnuPlaykeyboard_->setChecked(true);
}

void KeyboardMode::LeaveKeyboardMode() {
    // Keys still held when play ends would never see their release.
    play_.ReleaseHeldKeys();
    window_->setFocus();
    statusBar_->showMessage(QString());
    if (mnuPlaykeyboard_) mnuPlaykeyboard_->setChecked(false);
}

void KeyboardMode::returnFocus() {
    if (!cmdKeyboard_->isChecked()) return;
    cmdKeyboard_->setFocus();
    tmrSetFocus_->stop();
}

bool KeyboardMode::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (watched == cmdKeyboard_) return cmdKeyboard_Key(event);
            if (event->type() == QEvent::KeyRelease) strayKeyRelease(watched, event);
            return false;
        case QEvent::FocusOut:
            if (watched == cmdKeyboard_) cmdKeyboard_LostFocus(event);
            if (watched == window_) Form_LostFocus();
            return false;
        case QEvent::Show:
            // A pop-up (a menu, a list's drop-down, a completion list) takes the keyboard while it is
            // open, whichever control opened it: the releases of the held keys go to it.
            if (isPopup(watched)) play_.ReleaseHeldKeys();
            return false;
        case QEvent::WindowDeactivate:
            // Another window, a dialog of the window's own or a menu has the keyboard now: the releases
            // of the held keys will not come here.
            if (watched == window_) play_.ReleaseHeldKeys();
            return false;
        default:
            return false;
    }
}

bool KeyboardMode::cmdKeyboard_Key(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress)
        return play_.KeyDown(key->key(), isKeypad(key), cmdKeyboard_->isChecked(), key->nativeScanCode());
    return play_.KeyUp(key->key(), isKeypad(key), key->isAutoRepeat(), cmdKeyboard_->isChecked(),
                       key->nativeScanCode());
}

void KeyboardMode::cmdKeyboard_LostFocus(QEvent* event) {
    // Switching to another window or opening a menu leaves the focus where it is; Qt restores it. The
    // held keys' releases go there, so their notes stop now.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason) {
        play_.ReleaseHeldKeys();
    }
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    if (cmdKeyboard_->isChecked()) tmrSetFocus_->start();
}

void KeyboardMode::tmrSetFocus_Timer() {
    tmrSetFocus_->stop();
    if (cmdKeyboard_->isChecked()) cmdKeyboard_->setFocus();
}

void KeyboardMode::Form_LostFocus() {
    // Only a focus that leaves the window counts; the window's own controls may take it. The window
    // is not raised over another program: it keeps the focus for when it is active again.
    QWidget* now = QApplication::focusWidget();
    if (now == nullptr || now->window() != window_) window_->setFocus();
}

void KeyboardMode::strayKeyRelease(QObject* receiver, QEvent* event) {
    // A playing key released over another control of the window (after a click on a slider, say) still
    // stops its note. Each release is taken once, at the control that has the focus.
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr || widget->window() != window_) return;
    QWidget* focus = QApplication::focusWidget();
    if (widget != (focus != nullptr ? focus : window_)) return;
    auto* key = static_cast<QKeyEvent*>(event);
    play_.StrayKeyUp(key->key(), isKeypad(key), key->isAutoRepeat(), key->nativeScanCode());
}

}  // namespace keyvora
