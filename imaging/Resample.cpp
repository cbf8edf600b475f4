#include "imaging/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/SkinKeyColor.h"
#include "platform/TBitmap.h"

namespace {

constexpr float B = 1.0f / 3.0f;
constexpr float C = 1.0f / 3.0f;
constexpr float SUPPORT = 2.0f;

float Mitchell(float x) {
    x = std::fabs(x);
    if (x < 1.0f)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) /
               6;
    if (x < 2.0f)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) /
               6;
    return 0.0f;
}

// The source samples one destination sample reads, with weights summing to 1.
struct Taps {
    int first = 0; // source index of weights[0]
    std::vector<float> weights;
};

// Destination sample i covers source [i, i + 1) / scale; shrinking widens the filter so that
// every source sample counts.
std::vector<Taps> TapTable(int sourceSize, int destSize) {
    const double scale = double(destSize) / sourceSize;
    const double stretch = std::max(1.0, 1.0 / scale);
    const double reach = SUPPORT * stretch;
    std::vector<Taps> table(static_cast<size_t>(destSize));
    for (int i = 0; i < destSize; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = std::max(0, int(std::floor(centre - reach)));
        const int hi = std::min(sourceSize - 1, int(std::ceil(centre + reach)));
        Taps& t = table[size_t(i)];
        t.first = lo;
        t.weights.assign(size_t(hi - lo + 1), 0.0f);
        // Samples beyond the edge repeat the edge sample.
        double sum = 0;
        for (int j = int(std::floor(centre - reach)); j <= int(std::ceil(centre + reach)); ++j) {
            const float w = Mitchell(float((j - centre) / stretch));
            t.weights[size_t(std::min(hi, std::max(lo, j)) - lo)] += w;
            sum += w;
        }
        for (float& w : t.weights)
            w = float(w / sum);
    }
    return table;
}

bool IsKey(const uint8_t* p) {
    return p[3] != 0 && p[2] == GetRValue(SKIN_KEY_COLOR) && p[1] == GetGValue(SKIN_KEY_COLOR) &&
           p[0] == GetBValue(SKIN_KEY_COLOR);
}

// Clamped and rounded to the nearest byte. This runs for every sample, so without a library
// call or a float-to-int conversion (slow on the x87 unit): 1.5 * 2^23 added puts the rounded
// value in the float's low mantissa bits.
uint8_t Byte(float v) {
    const float shifted = std::min(255.0f, std::max(0.0f, v)) + 12582912.0f;
    uint32_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return uint8_t(bits);
}

// Premultiplied B, G, R, A (alpha 0..255, colour times alpha 0..1) and, for a picture with
// key pixels, a fifth channel: 1 inside, 0 for a key pixel (whose other channels are 0).
template <int C> std::vector<float> Planes(const BgraPixels& source) {
    std::vector<float> planes(size_t(source.Width) * source.Height * C, 0.0f);
    for (size_t i = 0; i < size_t(source.Width) * source.Height; ++i) {
        const uint8_t* p = &source.Bytes[i * 4];
        float* q = &planes[i * C];
        if (C == 5 && IsKey(p))
            continue;
        const float a = p[3] / 255.0f;
        q[0] = p[0] * a;
        q[1] = p[1] * a;
        q[2] = p[2] * a;
        q[3] = float(p[3]);
        if (C == 5)
            q[C - 1] = 1.0f;
    }
    return planes;
}

// One result row from its filtered samples.
template <int C> void FinishRow(const float* v, int width, uint8_t* d) {
    for (int x = 0; x < width; ++x, v += C, d += 4) {
        if (C == 5 && v[C - 1] < 0.5f) {
            d[0] = GetBValue(SKIN_KEY_COLOR);
            d[1] = GetGValue(SKIN_KEY_COLOR);
            d[2] = GetRValue(SKIN_KEY_COLOR);
            d[3] = 255;
            continue;
        }
        // Inside pixels only: their mean alpha, their mean colour under it.
        const float inside = C == 5 ? v[C - 1] : 1.0f;
        const float alpha = std::min(255.0f, std::max(0.0f, v[3] / inside));
        const uint8_t a = Byte(alpha);
        if (a == 0)
            continue; // all-zero
        const float premultipliedAlpha = alpha * inside / 255.0f;
        const float unpremultiply = 1.0f / premultipliedAlpha;
        for (int c = 0; c < 3; ++c)
            d[c] = Byte(std::min(premultipliedAlpha * 255.0f, v[c]) * unpremultiply);
        d[3] = a;
    }
}

// Rows first, into the new width, then columns.
template <int C> void Filter(const BgraPixels& source, BgraPixels& out) {
    const int sw = source.Width, sh = source.Height, dw = out.Width, dh = out.Height;
    const std::vector<float> planes = Planes<C>(source);
    const std::vector<Taps> across = TapTable(sw, dw), down = TapTable(sh, dh);
    std::vector<float> rows(size_t(dw) * sh * C);
    for (int y = 0; y < sh; ++y) {
        const float* row = &planes[size_t(y) * sw * C];
        float* d = &rows[size_t(y) * dw * C];
        for (int x = 0; x < dw; ++x, d += C) {
            const Taps& t = across[size_t(x)];
            const float* s = row + size_t(t.first) * C;
            float v[C] = {};
            for (size_t k = 0; k < t.weights.size(); ++k, s += C) {
                const float w = t.weights[k];
                for (int c = 0; c < C; ++c)
                    v[c] += w * s[c];
            }
            for (int c = 0; c < C; ++c)
                d[c] = v[c];
        }
    }
    const size_t span = size_t(dw) * C;
    std::vector<float> sum(span);
    for (int y = 0; y < dh; ++y) {
        const Taps& t = down[size_t(y)];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const float w = t.weights[k];
            const float* s = &rows[(t.first + k) * span];
            for (size_t i = 0; i < span; ++i)
                sum[i] += w * s[i];
        }
        FinishRow<C>(sum.data(), dw, &out.Bytes[size_t(y) * dw * 4]);
    }
}

bool HasKey(const BgraPixels& source) {
    for (size_t i = 0; i < source.Bytes.size(); i += 4)
        if (IsKey(&source.Bytes[i]))
            return true;
    return false;
}

} // namespace

BgraPixels ResampleBgra(const BgraPixels& source, int newWidth, int newHeight) {
    BgraPixels out;
    out.Width = std::max(1, newWidth);
    out.Height = std::max(1, newHeight);
    out.Bytes.assign(size_t(out.Width) * out.Height * 4, 0);
    if (source.Width <= 0 || source.Height <= 0)
        return out;
    if (HasKey(source))
        Filter<5>(source, out);
    else
        Filter<4>(source, out);
    return out;
}

BgraPixels BitmapPixels(TBitmap* bitmap) {
    BgraPixels out;
    out.Width = bitmap->Width();
    out.Height = bitmap->Height();
    out.Bytes.resize(size_t(out.Width) * out.Height * 4);
    if (bitmap->PixelFormat() != pf32bit)
        bitmap->SetPixelFormat(pf32bit);
    for (int y = 0; y < out.Height; ++y)
        std::memcpy(&out.Bytes[size_t(y) * out.Width * 4], bitmap->ScanLine(y),
                    size_t(out.Width) * 4);
    return out;
}

void FillBitmap(const BgraPixels& pixels, TBitmap* bitmap) {
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(pixels.Width, pixels.Height);
    for (int y = 0; y < pixels.Height; ++y)
        std::memcpy(bitmap->ScanLine(y), &pixels.Bytes[size_t(y) * pixels.Width * 4],
                    size_t(pixels.Width) * 4);
}
