/*
 * Turns a skin file and a display dpi into pixels of the right size. DecodeSkin reads the 100 %
 * file's header for the target size, then walks TrialOrder until a file decodes at the size its
 * percentage demands, resampling it only if it misses the target. FillBitmap then copies whichever
 * kind of pixels resulted.
 */
#include "imaging/SkinScale.h"

#include <algorithm>

#include "platform/TBitmap.h"

namespace SkinScale {

// Adding half the divisor rounds to nearest: 33 at 120 dpi gives (3960 + 48) / 96 = 41.
int ScaledSide(int side, int dpi) {
    return std::max(1, int((long long)side * dpi + BASE_DPI / 2) / BASE_DPI);
}

int SideAtPercent(int side, int percent) {
    return std::max(1, int(((long long)side * percent + 50) / 100));
}

std::wstring ScaledFileName(const std::wstring& file, int percent) {
    if (percent == 100)
        return file;
    const size_t name = file.find_last_of(L"\\/");
    size_t dot = file.find_last_of(L'.');
    // A dot before the last separator belongs to a folder: "a.b\name" at 150 becomes
    // "a.b\name@150".
    if (dot == std::wstring::npos || (name != std::wstring::npos && dot < name))
        dot = file.size();
    return file.substr(0, dot) + L"@" + std::to_wstring(percent) + file.substr(dot);
}

// At 144 dpi the order is 150, 175, 200, 125, 100.
std::vector<int> TrialOrder(int dpi) {
    std::vector<int> above, below;
    auto place = [&](int percent) {
        // percent / 100 against dpi / 96, in integers
        (percent * BASE_DPI >= dpi * 100 ? above : below).push_back(percent);
    };
    place(100);
    for (int p : SHIPPED_PERCENTS)
        place(p);
    std::sort(above.begin(), above.end());
    std::sort(below.begin(), below.end(), [](int a, int b) { return a > b; });
    above.insert(above.end(), below.begin(), below.end());
    return above;
}

void FillBitmap(const SkinPixels& pixels, TBitmap* bitmap) {
    if (pixels.Png.Filled())
        ::FillBitmap(pixels.Png, bitmap);
    else
        ::FillBitmap(pixels.Resampled, bitmap);
}

bool DecodeSkin(const std::wstring& fileName, int dpi, SkinPixels& out) {
    // Clears pixels left from an earlier call, since FillBitmap prefers Png over Resampled.
    out = SkinPixels();
    if (dpi == BASE_DPI)
        return DecodePngFile(fileName, out.Png);
    int width = 0, height = 0;
    if (!ReadPngSize(fileName, width, height))
        return false;
    const int targetWidth = ScaledSide(width, dpi), targetHeight = ScaledSide(height, dpi);
    for (int percent : TrialOrder(dpi)) {
        DecodedPng png;
        if (!DecodePngFile(ScaledFileName(fileName, percent), png)) {
            // A scaled file that fails is merely skipped, but without the 100 % file the search
            // ends, even if others remain, as below 96 dpi where 100 comes first.
            if (percent == 100)
                return false;
            continue;
        }
        const PngImageData& d = png.Data();
        if (int(d.width) != SideAtPercent(width, percent) ||
            int(d.height) != SideAtPercent(height, percent))
            continue;
        out.Percent = percent;
        if (int(d.width) == targetWidth && int(d.height) == targetHeight)
            out.Png = std::move(png);
        else
            out.Resampled = ResampleBgra(BgraOf(d), targetWidth, targetHeight);
        return true;
    }
    return false;
}

} // namespace SkinScale
