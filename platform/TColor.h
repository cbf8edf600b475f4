// Colour values: 0x00BBGGRR, or a system colour index with the high byte 0xFF.
#pragma once
#include <windows.h>
#include <cstdint>

using TColor = std::int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);

constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;

constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;

// The RGB value of a colour, system colours looked up now.
inline COLORREF ColorToRGB(TColor Color) {
    if ((static_cast<std::uint32_t>(Color) & 0xFF000000u) == 0xFF000000u)
        return GetSysColor(Color & 0xFF);
    return static_cast<COLORREF>(Color);
}
