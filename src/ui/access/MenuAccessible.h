// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menus as a screen reader meets them: only the items a user can see, each named by its caption.

class QAccessibleInterface;
class QObject;

namespace keyvora {

/// The accessible interface of a menu, or of an item of a menu or of the menu bar, that lists only the
/// items shown with a caption (a hidden item or one without a caption is no item to a user); null for
/// any other object.
QAccessibleInterface* menuAccessible(QObject* object);

}  // namespace keyvora
