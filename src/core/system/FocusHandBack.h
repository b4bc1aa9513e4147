// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the keyboard focus goes after a switch, an effect list, the voice browser or Reset Options has done
// its work, so that the computer keys keep playing.

namespace keyvora {

/// The focus hand-back of the main window.
class FocusHandBack {
  public:
    virtual ~FocusHandBack() = default;
    /// Focus to the chord list when it is enabled, otherwise to the main window.
    virtual void handBackFocus() = 0;
    /// The keyboard focus to the main window itself.
    virtual void focusWindow() = 0;
};

}  // namespace keyvora
