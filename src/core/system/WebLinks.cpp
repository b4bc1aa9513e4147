// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system/WebLinks.h"

namespace keyvora {

// Appends a fixed page path to the site address; Website leaves the switch and gets the bare
// address, with no path.
QUrl webLinkUrl(WebLink link, const QString& site) {
    switch (link) {
        case WebLink::OnlineHelp:
            return QUrl(site + "/products/orvane2_help.html");
        case WebLink::Support:
            return QUrl(site + "/support.html");
        case WebLink::Website:
            break;
    }
    return QUrl(site);
}

}  // namespace keyvora
