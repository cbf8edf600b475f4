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
    // Not inheritable: a program the setup starts and leaves running must not hold the mark.
    if (!DuplicateHandle(GetCurrentProcess(), mark.get(), process, &remote, 0, FALSE,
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
