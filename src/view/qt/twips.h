// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window is designed in twips; Qt lays widgets out in device-independent
// pixels, which are 1/96 inch, so 15 twips make one of them on every screen
// (Qt applies the screen's device pixel ratio itself).

#include "app/controls.h"

#include <QRect>

namespace kw::ui {

inline constexpr int kTwipsPerPixel = 15;

// The window's height in the model is its outer height, caption bar and
// borders included. The controls were placed for a fixed-border window whose
// caption and frame take 25 pixels (375 twips), which leaves under the two
// bottom buttons the same few pixels of margin in both layouts.
inline constexpr int kNonClientHeightTwips = 375;

inline int px(int twips)
{
    return (twips >= 0 ? twips + kTwipsPerPixel / 2 : twips - kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// Edges are rounded, not sizes, so that neighbours that touch in twips touch on screen.
inline QRect pixelRect(const Twips& t)
{
    const int left = px(t.left);
    const int top = px(t.top);
    return QRect(left, top, px(t.left + t.width) - left, px(t.top + t.height) - top);
}

inline int clientHeightPx(int outerHeightTwips)
{
    return px(outerHeightTwips - kNonClientHeightTwips);
}

}  // namespace kw::ui
