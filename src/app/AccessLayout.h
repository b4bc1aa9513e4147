// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window for a screen reader and the keyboard alone: the names the controls carry, the Tab
// chain of each view mode, the on-screen keyboard's single Tab stop, F10 and the status announcements.

#include <QList>
#include <QObject>

class QWidget;

namespace keyvora {

class Form1;
class KeyboardGroup;

/// Names the window's controls for assistive technology and keeps the keyboard's Tab chain in reading
/// order for the current view mode: group by group, left to right and top to bottom. In simple mode the
/// controls under the cover panels leave the chain and are not shown to assistive technology; the chord
/// list only leaves the chain (the focus hand-back still reaches it, so its letters keep choosing).
class AccessLayout : public QObject {
    Q_OBJECT
  public:
    explicit AccessLayout(Form1& window);

    KeyboardGroup* keyboardGroup() const { return group_; }
    /// The Tab chain of a mode, in order.
    QList<QWidget*> tabChain(bool advanced) const;
    /// Sets the chain and what is covered for the window's current mode.
    void applyMode();

  private:
    Form1& window_;
    KeyboardGroup* group_ = nullptr;
};

}  // namespace keyvora
