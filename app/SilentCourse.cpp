#include "app/SilentCourse.h"

#include "imaging/PngManager.h"
#include "platform/SysUtils.h"

bool IsSilentCourse() {
    return ParamStr(1) == L"-s";
}

void LoadSkin(const std::wstring& fileName, TBitmap* bitmap) {
    if (!IsSilentCourse()) {
        LoadPngFile(fileName, bitmap);
        return;
    }
    try {
        LoadPngFile(fileName, bitmap);
    } catch (const EFOpenError&) {
    }
}
