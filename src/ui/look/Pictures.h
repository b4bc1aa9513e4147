// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures Keyvora carries: drawn by the program itself at start-up.

#include <QCursor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QSize>

namespace keyvora {

/// The splash window's picture, for a picture box of the given size in pixels.
QPixmap splashPicture(QSize size);
/// The size of the main window's background picture.
inline constexpr QSize kBackgroundSize(1000, 565);
/// Paints the part of the background picture in area, its top-left corner at the painter's origin, and
/// black beyond the picture. The picture is computed for the pixels painted, so a window showing it keeps
/// no copy of it.
void paintBackground(QPainter& painter, const QRect& area);
/// The program's icon, drawn at each size the desktop asks for.
QIcon appIcon();
/// The icon of the button that shows the entries a bar has no room for: chevrons pointing along
/// orientation.
QIcon overflowIcon(Qt::Orientation orientation);
/// The main window's mouse pointer.
QCursor pointerCursor();

}  // namespace keyvora
