#include "imaging/Compositing.h"
#include "platform/Handles.h"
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

// n pixels of a 32-bit source row over a destination row of D bytes a pixel (3 or 4; the
// fourth byte is left alone).
class RowBlender {
public:
    explicit RowBlender(uint8_t constantAlpha) : c_(constantAlpha) {
        // k rounded to a double once, as blend::Channel takes it.
        volatile double rounded = constantAlpha / 255.0;
        k_ = rounded;
    }
    template <int D> void Blend(const uint8_t* s, uint8_t* d, int n) const {
        for (int j = 0; j < n; ++j, s += 4, d += D) {
            const unsigned a = s[3];
            if (a == 0)
                continue; // s * 0 + d * 1: the destination as it is
            if (a == 255 && c_ == 255) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
                continue;
            }
            const unsigned sa = c_ * a, da = 255 * (255 - a);
            for (int ch = 0; ch < 3; ++ch)
                d[ch] = blend::ExactChannel(s[ch], d[ch], sa, da, k_, uint8_t(a));
        }
    }

private:
    unsigned c_;
    double k_;
};

// What a copy from a 24-bit picture leaves in the fourth byte of a 32-bit one: kKept when the
// byte stays as it was, else the value written; kUnknown when neither.
constexpr int kKept = -1, kUnknown = -2;
int FourthByteAfterCopy() {
    static const int value = [] {
        auto probe = [](uint8_t before) -> int {
            BITMAPINFO bi{};
            bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
            void* from = nullptr;
            void* to = nullptr;
            UniqueBitmap src(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &from, nullptr, 0));
            bi.bmiHeader.biBitCount = 32;
            UniqueBitmap dst(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &to, nullptr, 0));
            UniqueMemoryDC a(CreateCompatibleDC(nullptr)), b(CreateCompatibleDC(nullptr));
            if (!src || !dst || !from || !to || !a || !b)
                return kUnknown;
            static_cast<uint8_t*>(from)[0] = 10;
            static_cast<uint8_t*>(to)[3] = before;
            SelectedObject inA(a.get(), src.get()), inB(b.get(), dst.get());
            if (!StretchBlt(b.get(), 0, 0, 1, 1, a.get(), 0, 0, 1, 1, SRCCOPY))
                return kUnknown;
            GdiFlush();
            return static_cast<uint8_t*>(to)[3];
        };
        const int first = probe(0x5A), second = probe(0xA5);
        if (first == 0x5A && second == 0xA5)
            return kKept;
        return first == second ? first : kUnknown;
    }();
    return value;
}

// The 24- or 32-bit DIB section a canvas draws into, with the device shift of its logical
// coordinates and its clip rectangle (device units, inside the bitmap); false when the canvas
// draws elsewhere or maps or clips otherwise.
struct DibTarget {
    uint8_t* bits = nullptr;
    int stride = 0, width = 0, height = 0, bytes = 3;
    bool bottomUp = true;
    POINT shift{0, 0};
    RECT clip{0, 0, 0, 0};
    uint8_t* Row(int y) const { return bits + ptrdiff_t(bottomUp ? height - 1 - y : y) * stride; }
};

bool FindDibTarget(HDC dc, DibTarget& t) {
    DIBSECTION ds{};
    HGDIOBJ bmp = GetCurrentObject(dc, OBJ_BITMAP);
    if (!bmp || GetObjectW(bmp, sizeof(ds), &ds) != int(sizeof(ds)) || !ds.dsBm.bmBits ||
        ds.dsBmih.biCompression != BI_RGB)
        return false;
    if (ds.dsBm.bmBitsPixel != 24 &&
        (ds.dsBm.bmBitsPixel != 32 || FourthByteAfterCopy() == kUnknown))
        return false;
    if (GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) != GM_COMPATIBLE)
        return false;
    UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    if (!region || GetMetaRgn(dc, region.get()) != 0)
        return false;
    t.bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
    t.stride = ds.dsBm.bmWidthBytes;
    t.width = ds.dsBm.bmWidth;
    t.height = ds.dsBm.bmHeight;
    t.bytes = ds.dsBm.bmBitsPixel / 8;
    t.bottomUp = ds.dsBmih.biHeight > 0;
    t.clip = RECT{0, 0, t.width, t.height};
    const int clipped = GetClipRgn(dc, region.get());
    if (clipped < 0)
        return false;
    if (clipped == 1) {
        RECT box;
        if (GetRgnBox(region.get(), &box) != SIMPLEREGION)
            return false;
        if (!IntersectRect(&t.clip, &t.clip, &box))
            t.clip = RECT{0, 0, 0, 0};
    }
    POINT viewport, window;
    GetViewportOrgEx(dc, &viewport);
    GetWindowOrgEx(dc, &window);
    t.shift = POINT{viewport.x - window.x, viewport.y - window.y};
    return true;
}

// ClipBlendRect against a destination of that size.
TRect ClipToDestAndSource(const TRect& rect, int destWidth, int destHeight, TBitmap* source,
                          TPoint& origin) {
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
    r.Right = std::min({r.Right, destWidth, r.Left + availW});
    r.Bottom = std::min({r.Bottom, destHeight, r.Top + availH});
    return r;
}

// AlphaBlendToCanvas on the canvas's own pixels: those under rect inside the clip end as the
// copy out into a 24-bit picture, the blend and the copy back would have left them (on a
// 32-bit picture the copy back also sets their fourth byte); the others stay.
bool BlendIntoDibSection(TCanvas* canvas, const TRect& rect, TBitmap* source, const TPoint& origin,
                         uint8_t constantAlpha) {
    DibTarget t;
    if (!FindDibTarget(canvas->Handle(), t))
        return false;
    canvas->SetCopyMode(SRCCOPY); // as the copies out and back leave it
    GdiFlush();
    RECT whole{rect.Left + t.shift.x, rect.Top + t.shift.y, rect.Right + t.shift.x,
               rect.Bottom + t.shift.y};
    RECT copied;
    if (!IntersectRect(&copied, &whole, &t.clip))
        return true;
    const int fourth = t.bytes == 4 ? FourthByteAfterCopy() : kKept;
    if (fourth != kKept)
        for (int y = copied.top; y < copied.bottom; ++y) {
            uint8_t* p = t.Row(y) + 4 * copied.left;
            for (int x = copied.left; x < copied.right; ++x, p += 4)
                p[3] = uint8_t(fourth);
        }
    if (!HasAlpha(source))
        return true;
    // Which of rect's pixels have a source pixel: those ClipBlendRect leaves of the work copy.
    TPoint o = origin;
    const TRect r = ClipToDestAndSource(TRect(0, 0, rect.Width(), rect.Height()), rect.Width(),
                                        rect.Height(), source, o);
    RECT device{whole.left + r.Left, whole.top + r.Top, whole.left + r.Right, whole.top + r.Bottom};
    RECT area;
    if (!IntersectRect(&area, &device, &copied))
        return true;
    const int sx = o.X + (area.left - device.left), sy = o.Y + (area.top - device.top);
    const RowBlender blender(constantAlpha);
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t* s = Row(source, sy + (y - area.top)) + 4 * sx;
        uint8_t* d = t.Row(y) + t.bytes * area.left;
        if (t.bytes == 4)
            blender.Blend<4>(s, d, area.right - area.left);
        else
            blender.Blend<3>(s, d, area.right - area.left);
    }
    return true;
}

} // namespace

void AlphaBlendBitmap(TBitmap* dest, const TRect& rect, TBitmap* source, const TPoint& origin,
                      uint8_t constantAlpha) {
    if (dest->PixelFormat() != pf24bit)
        dest->SetPixelFormat(pf24bit);
    if (!HasAlpha(source))
        return;
    const RowBlender blender(constantAlpha);
    const Inside in = InsideOf(rect, dest, source, origin);
    for (int i = in.i0; i < in.i1; ++i)
        blender.Blend<3>(Row(source, origin.Y + i) + 4 * (origin.X + in.j0),
                         Row(dest, rect.Top + i) + 3 * (rect.Left + in.j0), in.j1 - in.j0);
}

void AlphaBlendFull(TBitmap* dest, TBitmap* source, uint8_t constantAlpha) {
    AlphaBlendBitmap(dest, TRect(0, 0, dest->Width(), dest->Height()), source, TPoint(0, 0),
                     constantAlpha);
}

TRect ClipBlendRect(const TRect& rect, TBitmap* dest, TBitmap* source, TPoint& origin) {
    return ClipToDestAndSource(rect, dest->Width(), dest->Height(), source, origin);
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
    if (BlendIntoDibSection(canvas, rect, source, origin, constantAlpha))
        return;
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
