#include "probe/DriverService.h"

#include "platform/Handles.h"
#include "probe/ProbeUtil.h"

#include <windows.h>
#include <vector>

namespace probe {
namespace {

constexpr size_t kMaxServiceName = 256;
constexpr LONGLONG kMaxDriverSize = 64ll * 1024 * 1024;

bool IsPlainFile(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES &&
           (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool ReadWholeFile(const std::wstring& path, std::vector<char>* out) {
    UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!f || !GetFileSizeEx(f.get(), &size) || size.QuadPart > kMaxDriverSize)
        return false;
    out->resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < out->size()) {
        DWORD got = 0;
        if (!ReadFile(f.get(), out->data() + done, static_cast<DWORD>(out->size() - done), &got,
                      nullptr) ||
            got == 0)
            return false;
        done += got;
    }
    return true;
}

bool SameContents(const std::wstring& a, const std::wstring& b) {
    std::vector<char> da, db;
    return ReadWholeFile(a, &da) && ReadWholeFile(b, &db) && da == db;
}

bool RunsUnderWow64() {
    BOOL wow = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow) && wow;
}

std::wstring WindowsFolder() {
    wchar_t buf[MAX_PATH];
    UINT n = GetSystemWindowsDirectoryW(buf, MAX_PATH);
    return (n > 0 && n < MAX_PATH) ? std::wstring(buf, n) : std::wstring();
}

// Keeps Windows from asking about missing media while the call runs.
class QuietErrors {
public:
    QuietErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_); }
    ~QuietErrors() { SetThreadErrorMode(old_, nullptr); }

private:
    DWORD old_ = 0;
};

} // namespace

bool IsKitRelativePath(const std::wstring& path) {
    if (path.empty() || path.find(L':') != std::wstring::npos || path[0] == L'\\' ||
        path[0] == L'/')
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t sep = path.find_first_of(L"\\/", start);
        if (sep == std::wstring::npos)
            sep = path.size();
        std::wstring part = path.substr(start, sep - start);
        if (part.empty() || part == L"." || part == L"..")
            return false;
        start = sep + 1;
    }
    return true;
}

namespace {

struct DriverConfig {
    std::wstring name, display, source, fileName;
};

// [DriverService] of the kit's description file. configured is false when it names no service
// at all; the result fails when it names one that cannot be used.
StepResult ReadDriverConfig(const std::wstring& kit, DriverConfig* c, bool* configured) {
    const std::wstring ini = kit + L"BruxSetup.ini";
    c->name = Trim(ReadIniString(ini, kDriverSection, L"ServiceName"));
    c->display = Trim(ReadIniString(ini, kDriverSection, L"DisplayName"));
    const std::wstring file = Trim(ReadIniString(ini, kDriverSection, L"DriverFile"));
    *configured = !c->name.empty();
    if (!*configured)
        return StepResult();
    if (c->name.size() > kMaxServiceName || c->name.find_first_of(L"\\/") != std::wstring::npos ||
        c->display.size() > kMaxServiceName)
        return StepResult::Failed(L"service or display name in " + ini, ERROR_INVALID_NAME);
    if (!IsKitRelativePath(file))
        return StepResult::Failed(L"driver file \"" + file + L"\" in " + ini, ERROR_BAD_PATHNAME);
    if (c->display.empty())
        c->display = c->name;
    c->source = kit + file;
    if (!IsPlainFile(c->source))
        return StepResult::Failed(L"driver file " + c->source, ERROR_FILE_NOT_FOUND);
    c->fileName = file.substr(file.find_last_of(L"\\/") + 1);
    return StepResult();
}

// Where this process writes the driver: a 32-bit process on 64-bit Windows reaches the real
// System32 only through Sysnative.
std::wstring CopyPath(const std::wstring& windows, const DriverConfig& c) {
    return windows + (RunsUnderWow64() ? L"\\Sysnative\\drivers\\" : L"\\System32\\drivers\\") +
           c.fileName;
}

// Puts the driver into the system's drivers folder: a copy of its own, or an earlier copy with
// the same contents. copied tells whether this call made the copy.
StepResult PlaceDriverFile(const DriverConfig& c, const std::wstring& windows, bool* copied) {
    *copied = false;
    const std::wstring copyPath = CopyPath(windows, c);
    if (GetFileAttributesW(copyPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // Never replace a driver file that is not ours.
        if (!IsPlainFile(copyPath) || !SameContents(c.source, copyPath))
            return StepResult::Failed(L"another file " + copyPath + L" in the way",
                                      ERROR_FILE_EXISTS);
        return StepResult();
    }
    if (!CopyFileW(c.source.c_str(), copyPath.c_str(), TRUE))
        return StepResult::LastError(L"copying " + c.source + L" to " + copyPath);
    *copied = true;
    return StepResult();
}

// A demand-start kernel-driver service for the image, which is never started.
StepResult RegisterDriverService(SC_HANDLE scm, const DriverConfig& c,
                                 const std::wstring& imagePath) {
    UniqueService service(
        CreateServiceW(scm, c.name.c_str(), c.display.c_str(), SERVICE_QUERY_CONFIG,
                       SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                       imagePath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!service)
        return StepResult::LastError(L"creating service " + c.name);
    return StepResult();
}

} // namespace

DriverOutcome InstallDriver(const std::wstring& kitFolder) {
    DriverOutcome outcome;
    if (kitFolder.empty()) {
        outcome.result = StepResult::Failed(L"the installer's folder", ERROR_INVALID_PARAMETER);
        return outcome;
    }
    QuietErrors quiet;
    const std::wstring kit = WithSeparator(kitFolder);
    DriverConfig config;
    bool configured = false;
    outcome.result = ReadDriverConfig(kit, &config, &configured);
    if (!outcome.result)
        return outcome;
    if (!configured) {
        outcome.done = L"none configured";
        return outcome;
    }

    UniqueService scm(
        OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (!scm) {
        outcome.result = StepResult::LastError(L"opening the Service Control Manager");
        return outcome;
    }
    {
        UniqueService existing(OpenServiceW(scm.get(), config.name.c_str(), SERVICE_QUERY_CONFIG));
        if (existing) {
            outcome.done = L"service " + config.name + L" exists already, left as it is";
            return outcome;
        }
        if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) {
            outcome.result = StepResult::LastError(L"looking for service " + config.name);
            return outcome;
        }
    }

    const std::wstring windows = WindowsFolder();
    if (windows.empty()) {
        outcome.result = StepResult::LastError(L"the Windows folder");
        return outcome;
    }
    bool copied = false;
    outcome.result = PlaceDriverFile(config, windows, &copied);
    if (!outcome.result)
        return outcome;
    // The service is registered with the real path, as the system sees it.
    const std::wstring imagePath = windows + L"\\System32\\drivers\\" + config.fileName;
    outcome.result = RegisterDriverService(scm.get(), config, imagePath);
    if (!outcome.result) {
        if (copied)
            DeleteFileW(CopyPath(windows, config).c_str());
        return outcome;
    }
    outcome.done = L"service " + config.name + L" registered for " + imagePath;
    return outcome;
}

} // namespace probe
