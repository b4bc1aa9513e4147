// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader learns of the main window: the names, roles and values Qt's own accessibility
// does not give our controls, and the window's keys for reaching the menu bar.

#include <thread>

class QLabel;
class QMainWindow;
class QScrollBar;
class QStatusBar;
class QString;
class QWidget;

namespace keyvora {

/// Installs, once for the program, the accessible interfaces of Keyvora's own kinds of control: the
/// sound sliders, the on-screen keyboard's group and keys, the client area's children without what
/// carries nothing, and the menus without their hidden or empty items.
void installAccessibility();

/// A sound slider: named by its plain caption, labelled by its caption label (the label's buddy), with
/// the label's shown caption as its value text; Tab reaches it. Set before the slider's first value.
void nameSlider(QScrollBar* slider, QLabel* caption, const QString& name);
/// The slider's shown caption changed: a screen reader reads the new value text.
void announceValue(QScrollBar* slider);

/// A surface that holds the piano keys or decorative pictures: it lists the keyboard's group in place
/// of the keys and leaves out what carries nothing. Marked before anything asks for its interface.
void markSurface(QWidget* surface);
/// A picture that carries nothing: its parent lists it to no assistive technology (what it holds, it
/// lists in its place).
void markDecorative(QWidget* widget);
/// A control that is never seen (it lies under another one in every mode): listed to none either.
void markNeverSeen(QWidget* widget);

/// Each text the status bar shows reaches a screen reader as an announcement.
void announceStatusTexts(QStatusBar* statusBar);

/// F10 opens the window's menu bar at its first menu.
void addMenuBarKey(QMainWindow* window);

/// Reaches the desktop's session bus on a thread of its own while the program starts. The window system's
/// accessibility bridge, which the first control showing a text asks for, needs that connection and would
/// otherwise wait for it (or for a bus to be started) on the window's thread. Make it once the application
/// object exists; it ends with its thread.
class SessionBusAhead {
  public:
    SessionBusAhead();
    ~SessionBusAhead();
    SessionBusAhead(const SessionBusAhead&) = delete;
    SessionBusAhead& operator=(const SessionBusAhead&) = delete;

  private:
    std::thread thread_;
};

}  // namespace keyvora
