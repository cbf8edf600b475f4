// The gallery's generated skin: a light, modern look for buttons, check boxes and pictures.
#pragma once
#include "platform/TBitmap.h"
#include <memory>

namespace gallery {

constexpr int ButtonWidth = 132, ButtonHeight = 40;
constexpr int BoxWidth = 132, BoxHeight = 30;

// Button face for a face state (GsFaceState), 32-bit with straight alpha.
std::unique_ptr<TBitmap> ButtonFace(int state);
// Check box face: box glyph on the left, transparent where the caption goes.
// mark: 0 none, 1 tick, 2 dash.
std::unique_ptr<TBitmap> BoxFace(int state, int mark);
// A round app badge with a soft shadow, 32-bit.
std::unique_ptr<TBitmap> Badge(int size);
// A progress bar, track and fill, 32-bit.
std::unique_ptr<TBitmap> ProgressBar(int width, int height, float filled);
// An opaque 24-bit picture (a small landscape-like gradient).
std::unique_ptr<TBitmap> Opaque24(int width, int height);
// The window's background: a soft gradient with a white card, 24-bit.
std::unique_ptr<TBitmap> Background(int width, int height, int cardX, int cardY, int cardW,
                                    int cardH);

} // namespace gallery
