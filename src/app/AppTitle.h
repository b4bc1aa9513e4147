// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's title.

namespace keyvora {

/// The program's title, shown in the caption and in every message box.
inline constexpr const char* kAppTitle = "Keyvora";

}  // namespace keyvora
