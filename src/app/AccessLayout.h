// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window for a screen reader and the keyboard alone: the names the controls carry, the Tab
// chain of each view mode, the on-screen keyboard's single Tab stop, F10 and the status announcements.

#include <QList>
#include <QObject>

class QMainWindow;
class QWidget;

namespace keyvora {

class KeyboardGroup;
class MousePlay;
class RecorderPanel;
struct PlayState;
struct WindowControls;
struct WindowState;

/// Names the window's controls for assistive technology and keeps the keyboard's Tab chain in reading
/// order for the current view mode: group by group, left to right and top to bottom. In simple mode the
/// controls under the cover panels leave the chain and are not shown to assistive technology; the chord
/// list only leaves the chain (the focus hand-back still reaches it, so its letters keep choosing).
class AccessLayout : public QObject {
    Q_OBJECT
  public:
    /// The recorder panel's toggles and sheets and mouse play (which the keyboard group plays) come
    /// beside the window's controls; the base note and the view mode are read as they change.
    AccessLayout(QMainWindow& window, const WindowControls& controls, RecorderPanel& recorder,
                 MousePlay& mouse, const PlayState& play, const WindowState& windowState);

    KeyboardGroup* keyboardGroup() const { return group_; }
    /// The Tab chain of a mode, in order.
    QList<QWidget*> tabChain(bool advanced) const;
    /// Sets the chain and what is covered for the window's current mode.
    void applyMode();

  private:
    const WindowControls& controls_;
    RecorderPanel& recorder_;
    const WindowState& windowState_;
    KeyboardGroup* group_ = nullptr;
};

}  // namespace keyvora
