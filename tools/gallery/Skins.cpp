/*
 * Builds each gallery picture from layers on a SkinPainter of its own and returns it as a new
 * bitmap that the caller owns. The layers go from back to front: soft shadow, gradient fill,
 * border, then any mark and focus ring. ToBitmap is the common last step, and it decides whether
 * alpha is kept. Button and check box faces share the same state numbers, so a change of meaning
 * must be made in both.
 */
#include "Skins.h"
#include "SkinPainter.h"
#include <cstring>

namespace gallery {

namespace {

// Hex fills these in during static initialisation, so another file's static initialisers must not
// build faces.
const Rgb kAccent = Hex(0x3B78E7);
const Rgb kAccentLight = Hex(0x5A93F2);
const Rgb kAccentDark = Hex(0x2C5FC4);
const Rgb kShadow = Hex(0x1D2A3C);

std::unique_ptr<TBitmap> ToBitmap(const SkinPainter& p, bool alpha) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(alpha ? pf32bit : pf24bit);
    b->SetSize(p.Width(), p.Height());
    std::vector<std::uint8_t> px = p.Pixels();
    for (int y = 0; y < p.Height(); ++y) {
        // Rows are fetched one by one because bitmap rows may be padded: 45 pixels of 24 bits take
        // 135 bytes, which a DIB rounds up to 136.
        auto* row = static_cast<std::uint8_t*>(b->ScanLine(y));
        const std::uint8_t* src = &px[static_cast<size_t>(y) * p.Width() * 4];
        for (int x = 0; x < p.Width(); ++x) {
            if (alpha) {
                std::memcpy(row + x * 4, src + x * 4, 4);
            } else {
                // Drops the alpha byte, so a picture made this way must be opaque over its whole
                // area.
                std::memcpy(row + x * 3, src + x * 4, 3);
            }
        }
    }
    return b;
}

void FocusRing(SkinPainter& p, float x, float y, float w, float h, float r) {
    // The outline lies 2.5 pixels outside the shape and the ring is 2 thick inwards, leaving a gap
    // of half a pixel.
    p.StrokeBox(x - 2.5f, y - 2.5f, w + 5, h + 5, r + 2.5f, 2.0f, kAccentLight, 0.55f);
}

} // namespace

std::unique_ptr<TBitmap> ButtonFace(int state) {
    SkinPainter p(ButtonWidth, ButtonHeight);
    // The body is 124 by 31 with 4 pixels free at the left, top and right and 5 below. The default
    // shadow, 2 lower with a blur of 2.5, ends at 39.5 of 40, and the focus ring starts at 1.5, so
    // neither is cut off.
    const float x = 4, y = 4, w = ButtonWidth - 8, h = ButtonHeight - 9, r = 7;
    bool accent = state == 1 || state == 2 || state == 5;
    switch (state) {
    case 3: // disabled
        p.FillBox(x, y, w, h, r, Hex(0xF2F4F7), Hex(0xEEF1F5));
        p.StrokeBox(x, y, w, h, r, 1, Hex(0xDDE2E9));
        break;
    case 1: // sunken
        p.SoftBox(x, y + 0.5f, w, h, r, 1.2f, kShadow, 0.18f);
        // The gradient runs from dark to light, the reverse of the raised accent face, which makes
        // the button look pressed.
        p.FillBox(x, y, w, h, r, kAccentDark, kAccent);
        p.StrokeBox(x, y, w, h, r, 1, Hex(0x2452AD));
        p.FillBox(x + 1, y + 1, w - 2, 2.5f, r - 1, kShadow, kShadow, 0.10f);
        break;
    // Takes states 0, 2, 4 and 5; 2 and 5 get the blue face, 0 and 4 the white one.
    default:
        p.SoftBox(x, y + 2, w, h, r, 2.5f, kShadow, accent ? 0.28f : 0.16f);
        if (accent) {
            p.FillBox(x, y, w, h, r, kAccentLight, kAccent);
            p.StrokeBox(x, y, w, h, r, 1, Hex(0x2F69D6));
            p.StrokeBox(x + 1, y + 1, w - 2, h - 2, r - 1, 1, Hex(0xFFFFFF), 0.18f);
        } else {
            p.FillBox(x, y, w, h, r, Hex(0xFFFFFF), Hex(0xF3F5F8));
            p.StrokeBox(x, y, w, h, r, 1, Hex(0xC9D1DC));
        }
        break;
    }
    if (state == 4 || state == 5)
        FocusRing(p, x, y, w, h, r);
    return ToBitmap(p, true);
}

std::unique_ptr<TBitmap> BoxFace(int state, int mark) {
    SkinPainter p(BoxWidth, BoxHeight);
    // 6 + 18 + 6 is 30, so the glyph is centred in the height.
    const float x = 5, y = 6, s = 18, r = 4.5f;
    bool filled = mark != 0;
    Rgb fillTop = Hex(0xFFFFFF), fillBottom = Hex(0xF4F6F9), border = Hex(0xAEB8C6);
    if (filled) {
        fillTop = kAccentLight;
        fillBottom = kAccent;
        border = Hex(0x2F69D6);
    }
    // States 0 and 4 have no case and keep the colours chosen above.
    switch (state) {
    case 1: // sunken
        fillTop = filled ? kAccentDark : Hex(0xDCE7FA);
        fillBottom = filled ? kAccentDark : Hex(0xE7EFFC);
        border = filled ? Hex(0x2452AD) : kAccent;
        break;
    case 2: // hovered
    case 5:
        if (filled) {
            fillTop = Hex(0x6FA2F5);
            fillBottom = kAccentLight;
        } else {
            fillTop = Hex(0xF5F9FF);
            fillBottom = Hex(0xEAF2FE);
            border = kAccentLight;
        }
        break;
    case 3: // disabled
        // A flat fill; with a mark the border has the same colour and disappears into it.
        fillTop = fillBottom = filled ? Hex(0xB8C8E2) : Hex(0xF1F3F6);
        border = filled ? Hex(0xB8C8E2) : Hex(0xD9DEE5);
        break;
    }
    // Pressed and disabled boxes cast no shadow, so they look flat.
    if (state != 3 && state != 1)
        p.SoftBox(x, y + 1, s, s, r, 1.5f, kShadow, 0.14f);
    p.FillBox(x, y, s, s, r, fillTop, fillBottom);
    p.StrokeBox(x, y, s, s, r, 1.2f, border);
    if (mark == 1)
        p.Stroke({x + 4.5f, y + 9.5f, x + 7.8f, y + 12.8f, x + 13.6f, y + 6.2f}, 2.1f,
                 Hex(0xFFFFFF));
    else if (mark == 2)
        p.Stroke({x + 5, y + 9, x + 13, y + 9}, 2.2f, Hex(0xFFFFFF));
    if (state == 4 || state == 5)
        FocusRing(p, x, y, s, s, r);
    return ToBitmap(p, true);
}

std::unique_ptr<TBitmap> Badge(int size) {
    SkinPainter p(size, size);
    // At size 64 the margin is 7.68 and the body 48.64; the shadow ends at 63.32. Its offset and
    // blur are fixed pixels, so at size 32 it would be cut off.
    float m = size * 0.12f, w = size - 2 * m;
    p.SoftBox(m, m + 3, w, w, w * 0.28f, 4, kShadow, 0.30f);
    p.FillBox(m, m, w, w, w * 0.28f, Hex(0x6CA6FF), Hex(0x2F5FD0));
    p.FillBox(m + 1, m + 1, w - 2, w * 0.45f, w * 0.27f, Hex(0xFFFFFF), Hex(0xFFFFFF), 0.12f);
    // A wave mark.
    float c = size / 2.0f;
    p.Stroke({c - w * 0.28f, c + w * 0.05f, c - w * 0.14f, c - w * 0.10f, c, c + w * 0.05f,
              c + w * 0.14f, c + w * 0.20f, c + w * 0.28f, c + w * 0.05f},
             size * 0.07f, Hex(0xFFFFFF));
    return ToBitmap(p, true);
}

std::unique_ptr<TBitmap> ProgressBar(int width, int height, float filled) {
    SkinPainter p(width, height);
    // Half the track's height, which makes the ends round: height 14 gives 6.
    float r = (height - 2) / 2.0f;
    p.FillBox(1, 1, width - 2, height - 2, r, Hex(0xE1E6EE), Hex(0xEBEFF5));
    p.StrokeBox(1, 1, width - 2, height - 2, r, 1, Hex(0xD2D9E3));
    float fw = (width - 4) * filled;
    // A fill no longer than its two round ends is left out. At 260 by 14 the limit is 12 pixels,
    // while 0.62 gives 158.72.
    if (fw > 2 * r)
        p.FillBox(2, 2, fw, height - 4, r - 1, kAccentLight, kAccent);
    return ToBitmap(p, true);
}

std::unique_ptr<TBitmap> Opaque24(int width, int height) {
    SkinPainter p(width, height);
    // With radius 0 the outermost pixel centres lie half a pixel inside, which is full coverage,
    // so the 24-bit copy loses nothing.
    p.FillBox(0, 0, width, height, 0, Hex(0xA9D4F5), Hex(0xEAF4FB));
    p.FillBox(-width * 0.2f, height * 0.55f, width * 0.9f, height, height * 0.45f, Hex(0x7DBF8E),
              Hex(0x5E9E70));
    p.FillBox(width * 0.35f, height * 0.62f, width, height, height * 0.40f, Hex(0x9CCB8A),
              Hex(0x6FA863));
    // The radius is half the side, so this box is a disc.
    p.SoftBox(width * 0.70f, height * 0.16f, height * 0.22f, height * 0.22f, height * 0.11f, 1.5f,
              Hex(0xFFF3C4), 1.0f);
    return ToBitmap(p, false);
}

std::unique_ptr<TBitmap> Background(int width, int height, int cardX, int cardY, int cardW,
                                    int cardH) {
    SkinPainter p(width, height);
    p.FillBox(0, 0, width, height, 0, Hex(0xEEF2F7), Hex(0xE2E8F0));
    // Drawn before the card, so what shows is the part that spreads past its edges, more below
    // than above because of the shift by 4.
    p.SoftBox(cardX, cardY + 4, cardW, cardH, 12, 8, kShadow, 0.10f);
    p.FillBox(cardX, cardY, cardW, cardH, 12, Hex(0xFFFFFF), Hex(0xFBFCFE));
    p.StrokeBox(cardX, cardY, cardW, cardH, 12, 1, Hex(0xDCE2EA));
    return ToBitmap(p, false);
}

} // namespace gallery
