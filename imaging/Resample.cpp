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

// Premultiplied B, G, R, A and, with a key, the share of inside pixels.
constexpr int CHANNELS = 5;

bool IsKey(const uint8_t* p) {
    return p[3] != 0 && p[2] == GetRValue(SKIN_KEY_COLOR) && p[1] == GetGValue(SKIN_KEY_COLOR) &&
           p[0] == GetBValue(SKIN_KEY_COLOR);
}

uint8_t Byte(float v) {
    return uint8_t(std::lround(std::min(255.0f, std::max(0.0f, v))));
}

} // namespace

BgraPixels ResampleBgra(const BgraPixels& source, int newWidth, int newHeight) {
    const int sw = source.Width, sh = source.Height;
    const int dw = std::max(1, newWidth), dh = std::max(1, newHeight);
    BgraPixels out;
    out.Width = dw;
    out.Height = dh;
    out.Bytes.assign(size_t(dw) * dh * 4, 0);
    if (sw <= 0 || sh <= 0)
        return out;
    std::vector<float> planes(size_t(sw) * sh * CHANNELS);
    bool keyed = false;
    for (size_t i = 0; i < size_t(sw) * sh; ++i) {
        const uint8_t* p = &source.Bytes[i * 4];
        float* q = &planes[i * CHANNELS];
        if (IsKey(p)) {
            keyed = true;
            continue; // all zero: outside
        }
        const float a = p[3] / 255.0f;
        q[0] = p[0] * a;
        q[1] = p[1] * a;
        q[2] = p[2] * a;
        q[3] = float(p[3]);
        q[4] = 1.0f;
    }
    // Rows first, into dw x sh, then columns.
    const std::vector<Taps> across = TapTable(sw, dw), down = TapTable(sh, dh);
    std::vector<float> rows(size_t(dw) * sh * CHANNELS, 0.0f);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x) {
            const Taps& t = across[size_t(x)];
            float* d = &rows[(size_t(y) * dw + x) * CHANNELS];
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const float* s = &planes[(size_t(y) * sw + t.first + k) * CHANNELS];
                for (int c = 0; c < CHANNELS; ++c)
                    d[c] += t.weights[k] * s[c];
            }
        }
    for (int y = 0; y < dh; ++y) {
        const Taps& t = down[size_t(y)];
        for (int x = 0; x < dw; ++x) {
            float v[CHANNELS] = {};
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const float* s = &rows[((t.first + k) * size_t(dw) + x) * CHANNELS];
                for (int c = 0; c < CHANNELS; ++c)
                    v[c] += t.weights[k] * s[c];
            }
            uint8_t* d = &out.Bytes[(size_t(y) * dw + x) * 4];
            if (keyed && v[4] < 0.5f) {
                d[0] = GetBValue(SKIN_KEY_COLOR);
                d[1] = GetGValue(SKIN_KEY_COLOR);
                d[2] = GetRValue(SKIN_KEY_COLOR);
                d[3] = 255;
                continue;
            }
            // Inside pixels only: their mean alpha, their mean colour under it.
            const float inside = keyed ? v[4] : 1.0f;
            const float alpha = std::min(255.0f, std::max(0.0f, v[3] / inside));
            const uint8_t a = Byte(alpha);
            if (a == 0)
                continue;
            const float premultipliedAlpha = alpha * inside / 255.0f;
            for (int c = 0; c < 3; ++c) {
                const float p = std::min(premultipliedAlpha * 255.0f, std::max(0.0f, v[c]));
                d[c] = Byte(p / premultipliedAlpha);
            }
            d[3] = a;
        }
    }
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
