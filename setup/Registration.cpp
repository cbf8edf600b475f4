// What the run registers besides the launcher's own keys: the shortcut on the all-users desktop
// and the support library's driver service.
#include "setup/BoundedText.h"
#include "setup/LibraryCall.h"
#include "setup/SetupHelper.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/StepResult.h"
#include "platform/SysUtils.h"
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

// Looks up its shell calls at run time, then works through a chain in which one failed step skips
// the rest, so true means the .lnk file was saved. For C:\Apps\Tool.exe the link is Tool.lnk on
// the all-users desktop, with C:\Apps as its working directory.
bool SetupHelper::CreateShortcut(const std::wstring& target) {
    wchar_t desktop[MAX_PATH + 1] = {};
    StepResult result;
    std::wstring lnk;
    auto folderPath = LateCall<decltype(&SHGetSpecialFolderPathW)>(
        Shell32Library(), "SHGetSpecialFolderPathW", result);
    auto findFileName =
        LateCall<decltype(&PathFindFileNameW)>(ShlwapiLibrary(), "PathFindFileNameW", result);
    auto removeExtension =
        LateCall<decltype(&PathRemoveExtensionW)>(ShlwapiLibrary(), "PathRemoveExtensionW", result);
    auto createInstance =
        LateCall<decltype(&CoCreateInstance)>(Ole32Library(), "CoCreateInstance", result);
    if (!result) {
        // A call is missing: nothing is made.
    } else if (!folderPath(nullptr, desktop, CSIDL_COMMON_DESKTOPDIRECTORY, TRUE)) {
        result = StepResult::LastError(L"the all-users desktop folder");
    } else {
        // Declared before the two interface pointers and so destroyed after them: COM objects have
        // to be released before their apartment is left.
        ComApartment com(COINIT_APARTMENTTHREADED);
        ComPtr<IShellLinkW> link;
        ComPtr<IPersistFile> file;
        wchar_t name[PATH_BUFFER_UNITS] = {};
        const std::wstring folder = ExtractFileDir(target);
        // copy() adds no terminator; the zeroed buffer supplies it. A target over the limit leaves
        // name empty, which the test below reports as ERROR_BUFFER_OVERFLOW.
        if (target.size() <= MAX_TEXT_LENGTH) {
            std::wstring fileName = findFileName(target.c_str());
            fileName.copy(name, fileName.size());
            removeExtension(name);
        }
        HRESULT hr = S_OK;
        if (!name[0] || !FormatBounded(lnk, L"%s\\%s.lnk", {desktop, name}))
            result = StepResult::Failed(L"the shortcut's file name", ERROR_BUFFER_OVERFLOW);
        else if (FAILED(hr = createInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                            IID_IShellLinkW, link.put_void())))
            result = StepResult::Failed(L"creating the shell link object", static_cast<DWORD>(hr));
        else if (FAILED(hr = link->QueryInterface(IID_IPersistFile, file.put_void())))
            result = StepResult::Failed(L"its file interface", static_cast<DWORD>(hr));
        else {
            link->SetPath(target.c_str());
            link->SetWorkingDirectory(folder.c_str());
            link->SetDescription(name);
            if (FAILED(hr = file->Save(lnk.c_str(), TRUE)))
                result = StepResult::Failed(L"saving " + lnk, static_cast<DWORD>(hr));
        }
    }
    // lnk is still empty here when a step before its formatting failed.
    LogStep(L"desktop shortcut " + lnk + L" to " + target, result);
    return result.Ok();
}

void SetupHelper::InstallDriverService() {
    std::wstring folder = ExecutableFolder();
    std::wstring path;
    if (!FormatBounded(path, L"%s\\IsSupported.dll", {folder})) {
        Log::Write(L"driver service: the support library's path is too long");
        return;
    }
    // Stays loaded until the program ends. Its start-up code runs here.
    HMODULE lib = nullptr;
    {
        LibraryCall call(path, L"loading it");
        lib = LoadLibraryW(path.c_str());
    }
    if (!lib) {
        Log::Write(L"driver service: support library " + path + L" not loaded: " +
                   Log::ErrorText(GetLastError()));
        return;
    }
    typedef void(__cdecl * InstallDriverServiceFn)(const wchar_t*);
    typedef unsigned long(__cdecl * ResultFn)(wchar_t*, int);
    auto install = reinterpret_cast<InstallDriverServiceFn>(
        reinterpret_cast<void*>(GetProcAddress(lib, "InstallDriverService")));
    if (!install) {
        Log::Write(L"driver service: " + path + L" lacks the export InstallDriverService");
        return;
    }
    {
        LibraryCall call(path, L"InstallDriverService");
        install(folder.c_str());
    }
    // A support library of its own may not say what it did.
    auto result = reinterpret_cast<ResultFn>(
        reinterpret_cast<void*>(GetProcAddress(lib, "InstallDriverServiceResult")));
    if (!result) {
        Log::Write(L"driver service: " + path + L" called, it reports no result");
        return;
    }
    wchar_t text[PATH_BUFFER_UNITS] = {};
    DWORD error = 0;
    {
        LibraryCall call(path, L"InstallDriverServiceResult");
        error = result(text, PATH_BUFFER_UNITS);
    }
    Log::Write(error == 0 ? L"driver service: " + std::wstring(text)
                          : L"driver service: failed at " + std::wstring(text) + L": " +
                                Log::ErrorText(error));
}
