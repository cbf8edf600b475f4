#include "app/SilentCourse.h"

#include "imaging/PngManager.h"
#include "platform/SysUtils.h"
#include "setup/SetupHelper.h"

bool IsSilentCourse() {
    return IsSilentSwitch(ParamStr(1));
}

void LoadSkin(const std::wstring& fileName, TBitmap* bitmap) {
    // Pixels are all a skin gives, and the silent course shows none.
    if (!IsSilentCourse())
        LoadPngFile(fileName, bitmap);
}
