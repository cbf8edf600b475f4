#include "app/LibraryFailureMessage.h"

#include "app/HelperProcess.h"
#include "lang/BrMultiLangDll.h"
#include "platform/SysUtils.h"

const wchar_t* const LibraryFailureSwitch = L"-library-failed";

namespace {

struct KindName {
    LibraryFailure What;
    const wchar_t* Name;
};
const KindName KindNames[] = {
    {LibraryFailure::Ended, L"ended"},
    {LibraryFailure::Crashed, L"crashed"},
    {LibraryFailure::Hung, L"hung"},
};

const wchar_t* NameOf(LibraryFailure what) {
    for (const KindName& k : KindNames)
        if (k.What == what)
            return k.Name;
    return L"ended";
}

LibraryFailure KindOf(const std::wstring& name) {
    for (const KindName& k : KindNames)
        if (name == k.Name)
            return k.What;
    return LibraryFailure::Ended;
}
} // namespace

std::wstring LibraryFailureMessageText(LibraryFailure what, const LibraryCallInfo& call) {
    const std::wstring text =
        what == LibraryFailure::Hung
            ? TranslateText(L"The installation cannot go on: a library of the distribution did "
                            L"not return in time.")
            : TranslateText(L"The installation cannot go on: a library of the distribution "
                            L"ended the installer.");
    return text + L"\r\n\r\n" + call.Library + L"\r\n" + call.Step;
}

int RunLibraryFailureMessage(const std::vector<std::wstring>& arguments) {
    auto argument = [&](size_t i) { return i < arguments.size() ? arguments[i] : std::wstring(); };
    LibraryCallInfo call;
    call.Step = argument(1);
    call.Library = argument(2);
    const std::wstring text = LibraryFailureMessageText(KindOf(argument(0)), call);
    const std::wstring title = TranslateText(L"Install Tidepoint Software");
    MessageBoxW(nullptr, text.c_str(), title.c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    return 0;
}

void ShowLibraryFailure(LibraryFailure what, const LibraryCallInfo& call) {
    const std::wstring exe = ModuleFileName();
    std::wstring line = L"\"" + exe + L"\" " + LibraryFailureSwitch + L" " + NameOf(what) + L" \"" +
                        call.Step + L"\" \"" + call.Library + L"\"";
    UniqueHandle process = StartHelperProcess(exe, line);
    if (process)
        WaitForSingleObject(process.get(), INFINITE);
}
