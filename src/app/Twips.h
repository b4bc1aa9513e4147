#pragma once
// Window geometry is designed in twips: 15 twips are one pixel at 96 dots per inch.

#include <QRect>

namespace keyvora {

inline constexpr int kTwipsPerPixel = 15;

/// Twips to pixels, rounded to the nearest pixel.
constexpr int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

/// A rectangle given as left, top, width, height in twips.
inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

}  // namespace keyvora
