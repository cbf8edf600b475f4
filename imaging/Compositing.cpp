#include "imaging/Compositing.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include <algorithm>
#include <memory>

namespace {

uint8_t* Row(TBitmap* b, int row) {
    return static_cast<uint8_t*>(b->ScanLine(row));
}

// Only pf32bit gives the fourth byte a meaning (alpha); pfDevice leaves it undefined.
bool HasAlpha(TBitmap* b) {
    return b->PixelFormat() == pf32bit;
}

// The part of rect, as local rows [i0, i1) and columns [j0, j1), whose pixels lie inside dest
// and, from origin, inside source. Callers keep their rectangles inside; this only keeps a
// wrong rectangle from touching memory outside the pictures.
struct Inside {
    int i0, i1, j0, j1;
};
Inside InsideOf(const TRect& rect, TBitmap* dest, TBitmap* source, const TPoint& origin) {
    Inside in{std::max(0, -rect.Top), std::min(rect.Height(), dest->Height() - rect.Top),
              std::max(0, -rect.Left), std::min(rect.Width(), dest->Width() - rect.Left)};
    if (source) {
        in.i0 = std::max(in.i0, -origin.Y);
        in.i1 = std::min(in.i1, source->Height() - origin.Y);
        in.j0 = std::max(in.j0, -origin.X);
        in.j1 = std::min(in.j1, source->Width() - origin.X);
    }
    return in;
}

} // namespace

void AlphaBlendBitmap(TBitmap* dest, const TRect& rect, TBitmap* source, const TPoint& origin,
                      uint8_t constantAlpha) {
    if (dest->PixelFormat() != pf24bit)
        dest->SetPixelFormat(pf24bit);
    if (!HasAlpha(source))
        return;
    // k rounded to a double once, as blend::Channel takes it.
    volatile double rounded = constantAlpha / 255.0;
    const double k = rounded;
    const unsigned c = constantAlpha;
    const Inside in = InsideOf(rect, dest, source, origin);
    for (int i = in.i0; i < in.i1; ++i) {
        const uint8_t* s = Row(source, origin.Y + i) + 4 * (origin.X + in.j0);
        uint8_t* d = Row(dest, rect.Top + i) + 3 * (rect.Left + in.j0);
        for (int j = in.j0; j < in.j1; ++j, s += 4, d += 3) {
            const unsigned a = s[3];
            if (a == 0)
                continue; // s * 0 + d * 1: the destination as it is
            if (a == 255 && c == 255) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
                continue;
            }
            const unsigned sa = c * a, da = 255 * (255 - a);
            for (int ch = 0; ch < 3; ++ch)
                d[ch] = blend::ExactChannel(s[ch], d[ch], sa, da, k, uint8_t(a));
        }
    }
}

void AlphaBlendFull(TBitmap* dest, TBitmap* source, uint8_t constantAlpha) {
    AlphaBlendBitmap(dest, TRect(0, 0, dest->Width(), dest->Height()), source, TPoint(0, 0),
                     constantAlpha);
}

TRect ClipBlendRect(const TRect& rect, TBitmap* dest, TBitmap* source, TPoint& origin) {
    TRect r = rect;
    if (r.Left < 0) {
        origin.X -= r.Left;
        r.Left = 0;
    }
    if (origin.X < 0) {
        r.Left -= origin.X;
        origin.X = 0;
    }
    if (r.Top < 0) {
        origin.Y -= r.Top;
        r.Top = 0;
    }
    if (origin.Y < 0) {
        r.Top -= origin.Y;
        origin.Y = 0;
    }
    const int availW = std::max(0, source->Width() - origin.X);
    const int availH = std::max(0, source->Height() - origin.Y);
    r.Right = std::min({r.Right, dest->Width(), r.Left + availW});
    r.Bottom = std::min({r.Bottom, dest->Height(), r.Top + availH});
    return r;
}

void AlphaBlendClipped(TBitmap* dest, const TRect& rect, TBitmap* source, const TPoint& origin,
                       uint8_t constantAlpha) {
    TPoint o = origin;
    const TRect r = ClipBlendRect(rect, dest, source, o);
    if (r.Right <= r.Left || r.Bottom <= r.Top) {
        // Nothing to blend, but dest ends 24-bit all the same.
        if (dest->PixelFormat() != pf24bit)
            dest->SetPixelFormat(pf24bit);
        return;
    }
    AlphaBlendBitmap(dest, r, source, o, constantAlpha);
}

void AlphaBlendToCanvas(TCanvas* canvas, const TRect& rect, TBitmap* source, const TPoint& origin,
                        uint8_t constantAlpha) {
    auto work = std::make_unique<TBitmap>();
    work->SetPixelFormat(pf24bit);
    CopyCanvasToBitmap(canvas, work.get(), rect);
    AlphaBlendClipped(work.get(), TRect(0, 0, rect.Width(), rect.Height()), source, origin,
                      constantAlpha);
    CopyBitmapToCanvas(canvas, rect, work.get(), TPoint(0, 0));
}

void CopyCanvasToBitmap(TCanvas* canvas, TBitmap* dest, const TRect& rect) {
    const int w = rect.Width(), h = rect.Height();
    dest->SetSize(w, h);
    dest->SetPixelFormat(pf24bit);
    canvas->SetCopyMode(SRCCOPY);
    dest->Canvas()->CopyRect(TRect(0, 0, w, h), canvas, rect);
}

void CopyBitmapToCanvas(TCanvas* canvas, const TRect& rect, TBitmap* source, const TPoint& origin) {
    canvas->SetCopyMode(SRCCOPY);
    canvas->CopyRect(rect, source->Canvas(),
                     TRect(origin.X, origin.Y, origin.X + rect.Width(), origin.Y + rect.Height()));
}

IntMatrix LuminanceMask(TBitmap* bitmap, const TRect& rect) {
    const int w = std::max(0, rect.Width()), h = std::max(0, rect.Height());
    IntMatrixHolder m(h, w);
    if (bitmap->PixelFormat() != pf24bit && bitmap->PixelFormat() != pf32bit)
        bitmap->SetPixelFormat(pf24bit);
    const int size = bitmap->PixelFormat() == pf32bit ? 4 : 3;
    const Inside in = InsideOf(rect, bitmap, nullptr, TPoint());
    for (int i = 0; i < h; ++i) {
        int32_t* out = m[i];
        std::fill(out, out + w, 0); // outside the bitmap
        if (i < in.i0 || i >= in.i1)
            continue;
        const uint8_t* p = Row(bitmap, rect.Top + i) + size * (rect.Left + in.j0);
        for (int j = in.j0; j < in.j1; ++j, p += size)
            out[j] = blend::Luminance(p[2], p[1], p[0]);
    }
    return m.Release();
}

void SetAlphaFromMask(TBitmap* bitmap, const TRect& rect, IntMatrix mask) {
    if (!HasAlpha(bitmap))
        return;
    const Inside in = InsideOf(rect, bitmap, nullptr, TPoint());
    for (int i = in.i0; i < in.i1; ++i) {
        uint8_t* p = Row(bitmap, rect.Top + i) + 4 * (rect.Left + in.j0);
        int32_t* m = mask[i];
        for (int j = in.j0; j < in.j1; ++j, p += 4) {
            if (m[j] > 255)
                m[j] = 255;
            p[3] = static_cast<uint8_t>(m[j]);
            if (m[j] == 0)
                p[0] = p[1] = p[2] = 0;
        }
    }
}

void CopyOpaquePixels(TBitmap* dest, const TRect& rect, TBitmap* source, const TPoint& origin) {
    if (!HasAlpha(dest) || !HasAlpha(source))
        return;
    const Inside in = InsideOf(rect, dest, source, origin);
    for (int i = in.i0; i < in.i1; ++i) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(Row(source, origin.Y + i)) + origin.X;
        uint32_t* d = reinterpret_cast<uint32_t*>(Row(dest, rect.Top + i)) + rect.Left;
        for (int j = in.j0; j < in.j1; ++j)
            if (s[j] >> 24)
                d[j] = s[j];
    }
}

bool IsBitmapEmpty(TBitmap* bitmap) {
    return !bitmap || bitmap->Width() == 0 || bitmap->Height() == 0;
}
