// Skins of the installer's windows.
#pragma once
#include <string>

class TBitmap;

// LoadPngFile into bitmap at the display's dpi (the skin for that scale: see SkinScale), errors
// going on to the caller. The silent course loads no skin: the bitmap stays empty.
void LoadSkin(const std::wstring& fileName, TBitmap* bitmap, int dpi = 96);
