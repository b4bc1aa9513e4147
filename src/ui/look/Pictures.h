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
/// Computes what every paint of the background shares (its waves are drawn once) on a thread of its
/// own, so that the window's first paint does not; paintBackground() waits for it if need be.
void computeBackgroundAhead();
/// The program's icon, drawn at each size asked for; its windows offer 16 to 64 pixels.
QIcon appIcon();
/// The icon of the button that shows the entries a bar has no room for: chevrons pointing along
/// orientation.
QIcon overflowIcon(Qt::Orientation orientation);
/// The main window's mouse pointer.
QCursor pointerCursor();

}  // namespace keyvora
