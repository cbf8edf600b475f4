#include "app/LoadSkin.h"

#include "imaging/PngManager.h"
#include "setup/SetupHelper.h"

void LoadSkin(const std::wstring& fileName, TBitmap* bitmap, int dpi) {
    // Pixels are all a skin gives, and the silent course shows none.
    if (!SetupHelper::Silent())
        LoadPngFile(fileName, bitmap, dpi);
}
