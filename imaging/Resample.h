// Resizing skin pictures with a Mitchell-Netravali filter (B = C = 1/3), separable, in
// premultiplied alpha so that transparent neighbours lend no colour (no dark fringes).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class TBitmap;

// Straight-alpha B, G, R, A pixels, top row first, all-zero where alpha is 0.
struct BgraPixels {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Bytes; // Width * Height * 4
};

// The picture at newWidth x newHeight (each at least 1). Pixels of SKIN_KEY_COLOR mark what
// lies outside the picture: they lend nothing to their neighbours, and a result pixel that is
// mostly outside becomes that colour again (opaque), the others the colour and alpha of the
// pixels inside. Results are clamped: alpha to 0..255, colour to what alpha allows; a pixel
// whose every source pixel within the filter's reach has alpha 0 stays all-zero.
BgraPixels ResampleBgra(const BgraPixels& source, int newWidth, int newHeight);

// The bitmap's 32-bit pixels (top row first), and the pixels back into a pf32bit bitmap.
BgraPixels BitmapPixels(TBitmap* bitmap);
void FillBitmap(const BgraPixels& pixels, TBitmap* bitmap);
