// Skins of the installer's windows.
#pragma once
#include <string>

class TBitmap;

// LoadPngFile into bitmap, errors going on to the caller. The silent course loads no skin: the
// bitmap stays empty.
void LoadSkin(const std::wstring& fileName, TBitmap* bitmap);
