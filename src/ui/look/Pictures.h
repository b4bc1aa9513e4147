// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures Keyvora carries: drawn by the program itself at start-up.

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace keyvora {

/// The splash window's picture, for a picture box of the given size in pixels.
QPixmap splashPicture(QSize size);
/// The main window's background picture, 1000 x 565 pixels.
const QPixmap& backgroundPicture();
/// Starts drawing the background picture on a thread of its own; backgroundPicture() then waits for it
/// instead of drawing. Call it on the window system's thread.
void drawBackgroundPictureAhead();
/// The program's icon.
QIcon appIcon();
/// The main window's mouse pointer.
QCursor pointerCursor();

}  // namespace keyvora
