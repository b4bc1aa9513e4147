// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's own values.

#include <string>

namespace keyvora {

/// The layout shown and whether the window's load has finished.
struct WindowState {
    std::string ViewMode;  ///< "simple" or "advanced"
    bool MainWindowLoaded = false;
};

}  // namespace keyvora
