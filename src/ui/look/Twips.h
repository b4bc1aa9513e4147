// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window geometry is designed in twips: 15 twips are one pixel at 96 dots per inch.

#include <QRect>

namespace keyvora {

inline constexpr int kTwipsPerPixel = 15;

/// Twips to pixels, rounded to the nearest pixel.
constexpr int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

/// A rectangle given as left, top, width, height in twips; the form the layout tables use.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// A rectangle given as left, top, width, height in twips.
inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

/// The pixel rectangle of a layout-table entry.
inline QRect twipsRect(const TwipsRect& r) { return twipsRect(r.left, r.top, r.width, r.height); }

}  // namespace keyvora
