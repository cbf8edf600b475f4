// Resizing skin pictures: exact sizes, constant colour kept, no dark fringe at a transparent
// edge, transparent areas untouched, results clamped, and the window key colour kept hard.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "imaging/Resample.h"
#include "imaging/SkinKeyColor.h"
#include "platform/TBitmap.h"

namespace {

struct Bgra {
    uint8_t b, g, r, a;
    bool operator==(const Bgra& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

std::ostream& operator<<(std::ostream& os, const Bgra& p) {
    return os << "(b " << int(p.b) << ", g " << int(p.g) << ", r " << int(p.r) << ", a " << int(p.a)
              << ")";
}

BgraPixels Picture(int w, int h, const std::function<Bgra(int, int)>& at) {
    BgraPixels p;
    p.Width = w;
    p.Height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Bgra v = at(x, y);
            p.Bytes.insert(p.Bytes.end(), {v.b, v.g, v.r, v.a});
        }
    return p;
}

Bgra At(const BgraPixels& p, int x, int y) {
    const uint8_t* q = &p.Bytes[(size_t(y) * p.Width + x) * 4];
    return Bgra{q[0], q[1], q[2], q[3]};
}

constexpr Bgra CLEAR{0, 0, 0, 0};
constexpr Bgra RED{0, 0, 255, 255};
constexpr Bgra KEY{GetBValue(SKIN_KEY_COLOR), GetGValue(SKIN_KEY_COLOR), GetRValue(SKIN_KEY_COLOR),
                   255};

struct Sizes {
    int fromW, fromH, toW, toH;
};
// Up by 125, 150, 175 and 200 %, down from 200 and 150 %, odd sizes, single pixels.
const Sizes SIZES[] = {{40, 20, 50, 25}, {40, 20, 60, 30}, {40, 20, 70, 35},   {40, 20, 80, 40},
                       {80, 40, 60, 30}, {60, 30, 40, 20}, {143, 30, 215, 45}, {1, 8, 2, 12},
                       {4, 8, 7, 14},    {1, 1, 3, 2},     {9, 7, 1, 1}};

std::string Name(const Sizes& s) {
    return std::to_string(s.fromW) + "x" + std::to_string(s.fromH) + " to " +
           std::to_string(s.toW) + "x" + std::to_string(s.toH);
}

} // namespace

TEST(Resample, GivesExactlyTheSizeAskedFor) {
    for (const Sizes& s : SIZES) {
        SCOPED_TRACE(Name(s));
        const BgraPixels out =
            ResampleBgra(Picture(s.fromW, s.fromH,
                                 [](int x, int y) {
                                     return Bgra{uint8_t(x * 9), uint8_t(y * 5), 90, 255};
                                 }),
                         s.toW, s.toH);
        EXPECT_EQ(out.Width, s.toW);
        EXPECT_EQ(out.Height, s.toH);
        EXPECT_EQ(out.Bytes.size(), size_t(s.toW) * s.toH * 4);
    }
}

TEST(Resample, KeepsAConstantColourAndAlphaExactly) {
    const Bgra colours[] = {
        {10, 200, 30, 255}, {255, 255, 255, 255}, {40, 90, 200, 128}, {1, 2, 3, 7}};
    for (const Sizes& s : SIZES)
        for (const Bgra& c : colours) {
            SCOPED_TRACE(Name(s));
            SCOPED_TRACE(::testing::PrintToString(c));
            const BgraPixels out =
                ResampleBgra(Picture(s.fromW, s.fromH, [&](int, int) { return c; }), s.toW, s.toH);
            int wrong = 0;
            for (int y = 0; y < out.Height; ++y)
                for (int x = 0; x < out.Width; ++x)
                    wrong += !(At(out, x, y) == c);
            EXPECT_EQ(wrong, 0);
        }
}

// An opaque red shape on a transparent picture: every pixel the filter makes partly covered
// is red under its alpha, never the darker blend with the transparent pixels' black.
TEST(Resample, ATransparentEdgeGivesNoDarkFringe) {
    for (const Sizes& s : SIZES) {
        if (s.fromW < 9 || s.toW < 9)
            continue;
        SCOPED_TRACE(Name(s));
        const BgraPixels in = Picture(s.fromW, s.fromH, [&](int x, int y) {
            const int dx = x - s.fromW / 2, dy = y - s.fromH / 2;
            return dx * dx * 4 + dy * dy * 9 < s.fromH * s.fromH ? RED : CLEAR;
        });
        const BgraPixels out = ResampleBgra(in, s.toW, s.toH);
        int partial = 0, wrong = 0;
        for (int y = 0; y < out.Height; ++y)
            for (int x = 0; x < out.Width; ++x) {
                const Bgra p = At(out, x, y);
                if (p.a == 0) {
                    wrong += !(p == CLEAR);
                    continue;
                }
                partial += p.a < 255;
                wrong += p.r != 255 || p.g != 0 || p.b != 0;
            }
        EXPECT_GT(partial, 0); // there is an edge to look at
        EXPECT_EQ(wrong, 0);
    }
}

// Transparent pixels beyond the filter's reach of anything visible stay all-zero, and so do
// those the filter's negative lobe pulls below zero.
TEST(Resample, TransparentAreasStayAllZero) {
    for (const Sizes& s : SIZES) {
        if (s.fromW < 9 || s.toW < 9)
            continue;
        SCOPED_TRACE(Name(s));
        const int edge = s.fromW / 3; // columns left of it are visible
        const BgraPixels in = Picture(s.fromW, s.fromH, [&](int x, int y) {
            return x < edge ? Bgra{uint8_t(40 + y), 120, 200, uint8_t(100 + x)} : CLEAR;
        });
        const BgraPixels out = ResampleBgra(in, s.toW, s.toH);
        const double scale = double(s.toW) / s.fromW;
        const double reach = 2.0 * std::max(1.0, 1.0 / scale);
        int distant = 0, wrong = 0;
        for (int y = 0; y < out.Height; ++y)
            for (int x = 0; x < out.Width; ++x) {
                const double centre = (x + 0.5) / scale - 0.5; // in source columns
                if (centre - reach <= edge - 1)
                    continue;
                ++distant;
                wrong += !(At(out, x, y) == CLEAR);
            }
        EXPECT_GT(distant, 0);
        EXPECT_EQ(wrong, 0);
        // Within the first source column past the edge only the negative lobe reaches.
        for (int y = 0; y < out.Height; ++y)
            for (int x = 0; x < out.Width; ++x) {
                const double centre = (x + 0.5) / scale - 0.5;
                if (scale >= 1 && centre >= edge + 0.5) {
                    EXPECT_EQ(At(out, x, y), CLEAR) << x << ", " << y;
                }
            }
    }
}

// A hard black-to-white step overshoots in the filter: the results are clamped, not wrapped.
TEST(Resample, OvershootIsClampedNotWrapped) {
    for (const Sizes& s : SIZES) {
        if (s.fromW < 9 || s.toW < 9)
            continue;
        SCOPED_TRACE(Name(s));
        const int edge = s.fromW / 2;
        const BgraPixels out = ResampleBgra(
            Picture(s.fromW, s.fromH,
                    [&](int x, int) {
                        return x < edge ? Bgra{0, 0, 0, 255} : Bgra{255, 255, 255, 255};
                    }),
            s.toW, s.toH);
        const double scale = double(s.toW) / s.fromW;
        for (int x = 0; x < out.Width; ++x) {
            const double centre = (x + 0.5) / scale - 0.5;
            const Bgra p = At(out, x, out.Height / 2);
            EXPECT_EQ(p.a, 255) << x;
            // Overshoot below 0 would wrap to 255 on the black side, above 255 to 0 on the white.
            if (centre <= edge - 1.5) {
                EXPECT_LE(p.g, 8) << x;
            }
            if (centre >= edge + 0.5) {
                EXPECT_GE(p.g, 247) << x;
            }
        }
    }
}

// A window background: opaque, pure key colour outside its rounded outline. Resized, each
// pixel is the key colour or the window's own colour, never a blend of the two.
TEST(Resample, KeyColourPixelsStayHardAndLendNoColour) {
    const Bgra window{0xF8, 0xF5, 0xF3, 255};
    for (const Sizes& s : SIZES) {
        if (s.fromW < 9 || s.toW < 9)
            continue;
        SCOPED_TRACE(Name(s));
        const int r = std::min(s.fromW, s.fromH) / 3;
        const BgraPixels in = Picture(s.fromW, s.fromH, [&](int x, int y) {
            const int cx = std::min(std::max(x, r), s.fromW - 1 - r);
            const int cy = std::min(std::max(y, r), s.fromH - 1 - r);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r ? KEY : window;
        });
        const BgraPixels out = ResampleBgra(in, s.toW, s.toH);
        int keys = 0, wrong = 0;
        for (int y = 0; y < out.Height; ++y)
            for (int x = 0; x < out.Width; ++x) {
                const Bgra p = At(out, x, y);
                keys += p == KEY;
                wrong += !(p == KEY) && !(p == window);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(keys, 0);
        EXPECT_EQ(At(out, 0, 0), KEY);
        EXPECT_EQ(At(out, out.Width - 1, out.Height - 1), KEY);
        EXPECT_EQ(At(out, out.Width / 2, out.Height / 2), window);
    }
}

TEST(Resample, BitmapsGoInAndOutWithTheirBytes) {
    const BgraPixels in = Picture(5, 3, [](int x, int y) {
        return x == y ? CLEAR : Bgra{uint8_t(x * 40), uint8_t(y * 70), 9, uint8_t(50 + x)};
    });
    TBitmap bitmap;
    FillBitmap(in, &bitmap);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
    const BgraPixels back = BitmapPixels(&bitmap);
    EXPECT_EQ(back.Width, 5);
    EXPECT_EQ(back.Height, 3);
    EXPECT_EQ(back.Bytes, in.Bytes);
}
