// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyvora's own drawing of its icon and of a row of piano keys. It needs no window system: the window uses
// it for its icon, and the build draws the installed icon files from it.

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace keyvora {

/// The icon's drawing is laid out on a square of this many units a side.
inline constexpr int kIconUnits = 32;

/// Draws a row of whiteKeys piano keys across rect, white keys with black keys over them.
void drawPianoKeys(QPainter& p, const QRectF& rect, int whiteKeys);
/// Draws the icon, an amber tile with four piano keys, on the square of kIconUnits units at the origin
/// of p's coordinate system.
void paintAppIcon(QPainter& p);
/// The icon as a picture of size x size pixels, transparent around the tile.
QImage appIconImage(int size);

}  // namespace keyvora
