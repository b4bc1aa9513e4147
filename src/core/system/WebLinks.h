// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three pages of the maker's web site that the Help menu opens in the user's browser.

#include <QString>
#include <QUrl>

namespace keyvora {

/// The maker's web site: the one place its address is set.
inline constexpr const char* kMakerSite = "https://www.keyvora.example";

/// The Help menu's web links.
enum class WebLink { OnlineHelp, Website, Support };

/// The address a link opens: a page of the site, or the site itself without a path.
QUrl webLinkUrl(WebLink link, const QString& site = kMakerSite);

}  // namespace keyvora
