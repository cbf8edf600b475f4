#include "app/SilentCourse.h"

#include "imaging/PngManager.h"
#include "platform/SysUtils.h"

bool IsSilentCourse() {
    return ParamStr(1) == L"-s";
}

void LoadSkin(const std::wstring& fileName, TBitmap* bitmap) {
    // Pixels are all a skin gives, and the silent course shows none.
    if (!IsSilentCourse())
        LoadPngFile(fileName, bitmap);
}
