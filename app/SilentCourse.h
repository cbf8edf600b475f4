// The silent course ("-s", "-S", "/s" or "/S" as first argument): no window, no message box,
// never waits for a person.
#pragma once
#include <string>

class TBitmap;

// True when the first command-line argument is "-s", "-S", "/s" or "/S".
bool IsSilentCourse();

// LoadPngFile into bitmap, errors going on to the caller. The silent course loads no skin: the
// bitmap stays empty.
void LoadSkin(const std::wstring& fileName, TBitmap* bitmap);
