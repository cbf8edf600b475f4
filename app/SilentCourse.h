// The silent course ("-s" as first argument): no window, no message box, never waits for a person.
#pragma once
#include <string>

class TBitmap;

// True when the first command-line argument is exactly "-s".
bool IsSilentCourse();

// LoadPngFile into bitmap. In the silent course a skin that cannot be opened is skipped (the
// bitmap stays empty); otherwise the file-open error goes on to the caller.
void LoadSkin(const std::wstring& fileName, TBitmap* bitmap);
