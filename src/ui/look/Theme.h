// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyvora's look: a dark palette, the type and the styles of its controls.

class QStyle;
class QWidget;

namespace keyvora {

/// Dynamic property naming a control's role for the window's style sheet ("toggle", "caption", ...).
inline constexpr const char* kRoleProperty = "keyvoraRole";

/// The program's style, for QApplication::setStyle: the platform's own, with the pictures it would load
/// from files at start-up drawn by the program.
QStyle* createAppStyle();

/// Gives a window Keyvora's palette and type; its controls and menus inherit them.
void applyTheme(QWidget* window);

/// Gives the controls below root the look of their kind: condensed type for captions, options and
/// lists, and the toggle style for buttons marked with a role (kRoleProperty). Buttons without a role,
/// such as the on-screen keys, keep whatever look their own class gives them.
void styleControls(QWidget* root);

}  // namespace keyvora
