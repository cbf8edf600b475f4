/*
 * Takes the folder part of the executable name that Application reports.
 */
#include "app/ExecutableFolder.h"

#include "platform/SysUtils.h"
#include "platform/TApplication.h"

std::wstring ExecutableFolder() {
    return ExtractFilePath(Application->ExeName());
}
