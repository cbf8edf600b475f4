#include "setup/RunningSetupMark.h"

#include "platform/Handles.h"
#include "platform/Log.h"

#include <string>

namespace {
const wchar_t* const MarkName = L"Global\\BRUX Tidepoint Setup package setup running";
} // namespace

bool RunningSetupMark::GiveTo(HANDLE process) {
    UniqueHandle mark(CreateEventW(nullptr, TRUE, FALSE, MarkName));
    if (!mark) {
        Log::Write(L"the mark of a running setup could not be made: " +
                   Log::ErrorText(GetLastError()));
        return false;
    }
    HANDLE remote = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), mark.get(), process, &remote, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        Log::Write(L"the mark of a running setup could not be given to it: " +
                   Log::ErrorText(GetLastError()));
        return false;
    }
    return true;
}

bool RunningSetupMark::Present() {
    UniqueHandle mark(OpenEventW(SYNCHRONIZE, FALSE, MarkName));
    return mark || GetLastError() == ERROR_ACCESS_DENIED;
}
