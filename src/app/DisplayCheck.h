// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system, checked before the window opens: without a display the program says so in one line and
// ends with status 1, rather than letting the platform plug-in abort it with a core dump.

#include <QtGlobal>
#include <string>

namespace keyvora {

/// The exit status when no graphical display can be opened.
inline constexpr int kNoDisplay = 1;

/// The line to print when the environment names no display at all (neither `DISPLAY` nor
/// `WAYLAND_DISPLAY`, and no platform chosen through `QT_QPA_PLATFORM`); empty when one is named.
std::string missingDisplayMessage();

/// Held while the application object is made: the window system's messages are kept back, and if opening
/// the display fails the program prints one line naming `DISPLAY` and `WAYLAND_DISPLAY` and ends with
/// `kNoDisplay`. Once the display is open the kept messages go out as they would have.
class DisplayOpening {
  public:
    DisplayOpening();
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

  private:
    QtMessageHandler previous_;
};

}  // namespace keyvora
