// Skins at a display scale. Beside any skin file "name.png" (its 100 % picture) a distribution
// may ship "name@125.png", "name@150.png", "name@175.png" and "name@200.png", each that
// picture drawn at the scale, its sides the 100 % sides times the scale, rounded.
#pragma once
#include <string>
#include <vector>

#include "imaging/PngManager.h"
#include "imaging/Resample.h"

class TBitmap;

namespace SkinScale {

// The display's DPI at 100 %.
constexpr int BASE_DPI = 96;
// The scales, in percent, a skin may be shipped at beside its 100 % file.
constexpr int SHIPPED_PERCENTS[] = {125, 150, 175, 200};

// A side of the 100 % picture at dpi: side * dpi / 96 rounded, at least 1.
int ScaledSide(int side, int dpi);
// The same at a percentage: side * percent / 100 rounded, at least 1.
int SideAtPercent(int side, int percent);

// "Folder\name.png" at 150 is "Folder\name@150.png": the suffix goes before the file name's
// extension (at its end when it has none); 100 is the file itself.
std::wstring ScaledFileName(const std::wstring& file, int percent);

// The percentages whose files serve dpi, in the order they are tried: those at or above the
// scale, nearest first, then those below it, nearest first; 100 is always among them.
std::vector<int> TrialOrder(int dpi);

// A skin's pixels at one scale: a decoded file used as it is, or resampled pixels.
struct SkinPixels {
    DecodedPng Png;
    BgraPixels Resampled;
    int Percent = 100; // of the file the pixels come from
    bool Filled() const { return Png.Filled() || !Resampled.Bytes.empty(); }
};
void FillBitmap(const SkinPixels& pixels, TBitmap* bitmap);

// The skin fileName (its 100 % file) at dpi, for any thread: at 96 the file itself; else the
// first file of TrialOrder that decodes and has its scale's size, as it is when that is the
// size at dpi, resampled to that size otherwise. A scaled file that is damaged or of another
// size is passed over. False when the 100 % file cannot be read (its header for the size, or
// its pixels when they are needed).
bool DecodeSkin(const std::wstring& fileName, int dpi, SkinPixels& out);

} // namespace SkinScale
