// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyvora's licence, as the About box, `keyvora --version` and the package name it.

namespace keyvora {

/// The licence's SPDX identifier.
inline constexpr const char* kLicenceId = "GPL-3.0-or-later";

/// The short notice the About box shows below its line.
inline constexpr const char* kLicenceNotice =
    "Keyvora is free software under the GNU General Public License, version 3 or later "
    "(GPL-3.0-or-later). It comes with ABSOLUTELY NO WARRANTY.";

/// What `keyvora --version` prints after the name and version.
inline constexpr const char* kLicenceVersionText =
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace keyvora
