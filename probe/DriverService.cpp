#include "probe/DriverService.h"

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
    FileHandle f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!f.valid() || !GetFileSizeEx(f.get(), &size) || size.QuadPart > kMaxDriverSize)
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

void InstallDriver(const std::wstring& kitFolder) {
    if (kitFolder.empty())
        return;
    QuietErrors quiet;
    const std::wstring kit = WithSeparator(kitFolder);
    const std::wstring ini = kit + L"BruxSetup.ini";
    const std::wstring name = Trim(ReadIniString(ini, kDriverSection, L"ServiceName"));
    std::wstring display = Trim(ReadIniString(ini, kDriverSection, L"DisplayName"));
    const std::wstring file = Trim(ReadIniString(ini, kDriverSection, L"DriverFile"));
    if (name.empty() || name.size() > kMaxServiceName ||
        name.find_first_of(L"\\/") != std::wstring::npos || display.size() > kMaxServiceName ||
        !IsKitRelativePath(file))
        return;
    if (display.empty())
        display = name;

    const std::wstring source = kit + file;
    if (!IsPlainFile(source))
        return;

    ServiceHandle scm(
        OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (!scm.get())
        return;
    {
        ServiceHandle existing(OpenServiceW(scm.get(), name.c_str(), SERVICE_QUERY_CONFIG));
        if (existing.get() || GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST)
            return;
    }

    const std::wstring windows = WindowsFolder();
    if (windows.empty())
        return;
    const std::wstring fileName = file.substr(file.find_last_of(L"\\/") + 1);
    // A 32-bit process on 64-bit Windows reaches the real System32 only through Sysnative;
    // the service itself is registered with the real path, as the system sees it.
    const std::wstring copyPath =
        windows + (RunsUnderWow64() ? L"\\Sysnative\\drivers\\" : L"\\System32\\drivers\\") +
        fileName;
    const std::wstring imagePath = windows + L"\\System32\\drivers\\" + fileName;

    bool copied = false;
    if (GetFileAttributesW(copyPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // Never replace a driver file that is not ours.
        if (!IsPlainFile(copyPath) || !SameContents(source, copyPath))
            return;
    } else {
        if (!CopyFileW(source.c_str(), copyPath.c_str(), TRUE))
            return;
        copied = true;
    }

    ServiceHandle service(
        CreateServiceW(scm.get(), name.c_str(), display.c_str(), SERVICE_QUERY_CONFIG,
                       SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                       imagePath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!service.get() && copied)
        DeleteFileW(copyPath.c_str());
}

} // namespace probe
