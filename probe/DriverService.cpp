/*
 * Registers the kernel driver described in a kit folder's BruxSetup.ini as a demand-start service,
 * without starting it. InstallDriver reads and checks the description, looks for an existing
 * service, places the driver file and then creates the service. The lookup comes before the copy,
 * so a service that is already there ends the run with the drivers folder untouched. Results
 * travel as DriverOutcome values, and a driver copy made by this run is deleted again when the
 * service cannot be created.
 */
#include "probe/DriverService.h"

#include "platform/Handles.h"

#include <cstring>
#include <utility>

namespace probe {
namespace {

constexpr size_t kMaxServiceName = 256;
constexpr LONGLONG kMaxDriverSize = 64ll * 1024 * 1024;

// A missing path, a directory and a reparse point such as a symbolic link all give false, so a
// link is not followed to a file elsewhere.
bool IsPlainFile(const wchar_t* path) {
    DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES &&
           (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

UniqueFile OpenForReading(const wchar_t* path, LONGLONG* size) {
    // Sharing only for reading keeps others from opening the file for writing while it is
    // compared. The open fails if someone already has it open for writing.
    UniqueFile f(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER s{};
    // A file above the size limit is treated like one that cannot be opened, which SameContents
    // reports as different. That bounds the time spent comparing.
    if (!f || !GetFileSizeEx(f.get(), &s) || s.QuadPart > kMaxDriverSize)
        return UniqueFile();
    *size = s.QuadPart;
    return f;
}

// Exactly size bytes, or false.
bool ReadExactly(HANDLE f, char* into, DWORD size) {
    DWORD done = 0;
    // ReadFile may deliver less than asked, so the rest is requested again. Success with 0 bytes
    // means end of file; without that test a file that ended early would loop forever.
    while (done < size) {
        DWORD got = 0;
        if (!ReadFile(f, into + done, size - done, &got, nullptr) || got == 0)
            return false;
        done += got;
    }
    return true;
}

// Both files readable, of the same bytes.
bool SameContents(const wchar_t* a, const wchar_t* b) {
    LONGLONG sizeA = 0, sizeB = 0;
    UniqueFile fa = OpenForReading(a, &sizeA);
    UniqueFile fb = OpenForReading(b, &sizeB);
    // Different sizes settle the matter without reading. Two empty files count as equal, since the
    // loop below then does not run.
    if (!fa || !fb || sizeA != sizeB)
        return false;
    char bufA[4096], bufB[4096];
    for (LONGLONG left = sizeA; left > 0;) {
        // The last block is cut to what is left: 10000 bytes are compared as 4096, 4096 and 1808.
        DWORD n = left < LONGLONG(sizeof bufA) ? static_cast<DWORD>(left) : DWORD(sizeof bufA);
        if (!ReadExactly(fa.get(), bufA, n) || !ReadExactly(fb.get(), bufB, n) ||
            std::memcmp(bufA, bufB, n) != 0)
            return false;
        left -= n;
    }
    return true;
}

bool RunsUnderWow64() {
    BOOL wow = FALSE;
    // A failed query counts as not running under WOW64.
    return IsWow64Process(GetCurrentProcess(), &wow) && wow;
}

// Keeps Windows from asking about missing media while the call runs.
class QuietErrors {
public:
    // The mode is set for this thread only, and the previous one is kept for the destructor to
    // restore.
    QuietErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_); }
    ~QuietErrors() { SetThreadErrorMode(old_, nullptr); }

private:
    DWORD old_ = 0;
};

} // namespace

DriverOutcome DriverOutcome::Done(Text what) {
    DriverOutcome o;
    o.text_ = std::move(what);
    return o;
}

DriverOutcome DriverOutcome::Failed(Text step, DWORD error) {
    DriverOutcome o;
    o.text_ = std::move(step);
    o.error_ = error;
    return o;
}

DriverOutcome DriverOutcome::LastError(Text step) {
    DWORD error = GetLastError();
    // A last error of 0 is replaced, so that a failure does not carry the code for success.
    return Failed(std::move(step), error ? error : ERROR_GEN_FAILURE);
}

DriverOutcome DriverOutcome::OutOfMemory() {
    Text none;
    none.Fail();
    return Failed(std::move(none), ERROR_OUTOFMEMORY);
}

bool IsKitRelativePath(std::wstring_view path) {
    // The colon rules out drive letters and stream names; a leading separator rules out rooted and
    // network paths.
    if (path.empty() || path.find(L':') != std::wstring_view::npos || path[0] == L'\\' ||
        path[0] == L'/')
        return false;
    size_t start = 0;
    // The bound includes path.size() so that a trailing separator is caught: for "drv\" the second
    // pass starts at 4, finds an empty part and refuses it. "drv\a.sys" passes, "..\a.sys" does
    // not.
    while (start <= path.size()) {
        size_t sep = path.find_first_of(L"\\/", start);
        if (sep == std::wstring_view::npos)
            sep = path.size();
        std::wstring_view part = path.substr(start, sep - start);
        if (part.empty() || part == L"." || part == L"..")
            return false;
        start = sep + 1;
    }
    return true;
}

namespace {

struct DriverConfig {
    Text ini, name, display, file, source;
    // A view into file's characters, so file must stay unchanged while fileName is in use.
    std::wstring_view fileName;
};

// [DriverService] of the kit's description file. configured is false when it names no service
// at all; the outcome is a failure when it names one that cannot be used, and null otherwise.
bool ReadDriverConfig(std::wstring_view kit, DriverConfig* c, bool* configured,
                      DriverOutcome* failure) {
    // The pieces are joined as they are, so kit must already end in a separator; InstallDriver
    // sees to that.
    c->ini = Text::Of({kit, L"BruxSetup.ini"});
    Text name, display, file;
    if (!c->ini.ok() || !ReadIniString(c->ini.c_str(), kDriverSection, L"ServiceName", &name) ||
        !ReadIniString(c->ini.c_str(), kDriverSection, L"DisplayName", &display) ||
        !ReadIniString(c->ini.c_str(), kDriverSection, L"DriverFile", &file)) {
        *failure = DriverOutcome::OutOfMemory();
        return false;
    }
    c->name = Text::Of({Trim(name)});
    c->display = Text::Of({Trim(display)});
    c->file = Text::Of({Trim(file)});
    if (!c->name.ok() || !c->display.ok() || !c->file.ok()) {
        *failure = DriverOutcome::OutOfMemory();
        return false;
    }
    *configured = !c->name.empty();
    // Without a service name the other two values are not judged, and this is a success with
    // nothing to do.
    if (!*configured)
        return true;
    std::wstring_view n = c->name;
    // Service names may not contain slashes. Both names are held to 256 characters, counted after
    // trimming.
    if (n.size() > kMaxServiceName || n.find_first_of(L"\\/") != std::wstring_view::npos ||
        c->display.size() > kMaxServiceName) {
        *failure = DriverOutcome::Failed(Text::Of({L"service or display name in ", c->ini}),
                                         ERROR_INVALID_NAME);
        return false;
    }
    if (!IsKitRelativePath(c->file)) {
        *failure = DriverOutcome::Failed(Text::Of({L"driver file \"", c->file, L"\" in ", c->ini}),
                                         ERROR_BAD_PATHNAME);
        return false;
    }
    // A missing display name falls back to the service name.
    if (c->display.empty() && !c->display.Append({n})) {
        *failure = DriverOutcome::OutOfMemory();
        return false;
    }
    c->source = Text::Of({kit, c->file});
    if (!c->source.ok()) {
        *failure = DriverOutcome::OutOfMemory();
        return false;
    }
    // Checked here so that a missing driver file is reported before the service manager is opened.
    if (!IsPlainFile(c->source.c_str())) {
        *failure =
            DriverOutcome::Failed(Text::Of({L"driver file ", c->source}), ERROR_FILE_NOT_FOUND);
        return false;
    }
    std::wstring_view f = c->file;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // the name. For "drv\a.sys" it is 3 + 1 = 4, leaving "a.sys".
    c->fileName = f.substr(f.find_last_of(L"\\/") + 1);
    return true;
}

// Where this process writes the driver: a 32-bit process on 64-bit Windows reaches the real
// System32 only through Sysnative.
Text CopyPath(std::wstring_view windows, const DriverConfig& c) {
    // For file access by this process only: Sysnative is an alias that only 32-bit processes see,
    // so it must not end up in the service's registration.
    return Text::Of({windows,
                     RunsUnderWow64() ? L"\\Sysnative\\drivers\\" : L"\\System32\\drivers\\",
                     c.fileName});
}

// Puts the driver into the system's drivers folder: a copy of its own, or an earlier copy with
// the same contents. copied tells whether this call made the copy.
bool PlaceDriverFile(const DriverConfig& c, const Text& copyPath, bool* copied,
                     DriverOutcome* failure) {
    *copied = false;
    // A file that is already there leaves copied false even when it matches, so a later failure
    // does not delete a file this call did not create.
    if (GetFileAttributesW(copyPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // Never replace a driver file that is not ours.
        if (!IsPlainFile(copyPath.c_str()) || !SameContents(c.source.c_str(), copyPath.c_str())) {
            *failure = DriverOutcome::Failed(Text::Of({L"another file ", copyPath, L" in the way"}),
                                             ERROR_FILE_EXISTS);
            return false;
        }
        return true;
    }
    // TRUE makes the copy fail if the target exists, which also covers a file that appeared since
    // the check above.
    if (!CopyFileW(c.source.c_str(), copyPath.c_str(), TRUE)) {
        *failure = DriverOutcome::LastError(Text::Of({L"copying ", c.source, L" to ", copyPath}));
        return false;
    }
    *copied = true;
    return true;
}

} // namespace

DriverOutcome InstallDriver(const wchar_t* kitFolder) {
    if (!kitFolder || !*kitFolder)
        return DriverOutcome::Failed(Text::Of({L"the installer's folder"}),
                                     ERROR_INVALID_PARAMETER);
    QuietErrors quiet;
    std::wstring_view folder(kitFolder);
    // The separator is added only when missing, so "D:\kit" becomes "D:\kit\" and a folder that
    // ends in one stays as given.
    const Text kit = Text::Of({folder, NeedsSeparator(folder) ? L"\\" : L""});
    if (!kit.ok())
        return DriverOutcome::OutOfMemory();
    DriverConfig config;
    bool configured = false;
    DriverOutcome failure;
    if (!ReadDriverConfig(kit, &config, &configured, &failure))
        return failure;
    if (!configured)
        return DriverOutcome::Done(Text::Of({L"none configured"}));

    UniqueService scm(
        OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (!scm)
        return DriverOutcome::LastError(Text::Of({L"opening the Service Control Manager"}));
    {
        // The inner block closes this handle before the installation goes on; it serves only to
        // learn whether the service exists.
        UniqueService existing(OpenServiceW(scm.get(), config.name.c_str(), SERVICE_QUERY_CONFIG));
        if (existing)
            return DriverOutcome::Done(
                Text::Of({L"service ", config.name, L" exists already, left as it is"}));
        // Only this error proves that the name is free. Any other, such as denied access, leaves
        // the question open and stops the run before a file is copied.
        if (GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST)
            return DriverOutcome::LastError(Text::Of({L"looking for service ", config.name}));
    }

    wchar_t windows[MAX_PATH];
    // Gives the shared Windows folder even in a terminal server session, where
    // GetWindowsDirectoryW may return a per-user one.
    UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    // A result of MAX_PATH or more is the size the buffer would have needed, not the length of a
    // path in it.
    if (n == 0 || n >= MAX_PATH)
        return DriverOutcome::LastError(Text::Of({L"the Windows folder"}));
    const std::wstring_view windowsFolder(windows, n);
    const Text copyPath = CopyPath(windowsFolder, config);
    // The service is registered with the real path, as the system sees it.
    const Text imagePath = Text::Of({windowsFolder, L"\\System32\\drivers\\", config.fileName});
    // Both messages are built before the copy, so running out of memory for them cannot leave a
    // driver file behind or hide a finished registration.
    Text done = Text::Of({L"service ", config.name, L" registered for ", imagePath});
    Text creating = Text::Of({L"creating service ", config.name});
    if (!copyPath.ok() || !imagePath.ok() || !done.ok() || !creating.ok())
        return DriverOutcome::OutOfMemory();
    bool copied = false;
    if (!PlaceDriverFile(config, copyPath, &copied, &failure))
        return failure;
    // A demand-start kernel-driver service for the image, which is never started.
    UniqueService service(
        CreateServiceW(scm.get(), config.name.c_str(), config.display.c_str(), SERVICE_QUERY_CONFIG,
                       SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                       imagePath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!service) {
        // Taken before the clean-up, because DeleteFileW may overwrite the thread's last error.
        DriverOutcome failed = DriverOutcome::LastError(std::move(creating));
        // Only a copy made by this run is removed; a matching file found in place stays.
        if (copied)
            DeleteFileW(copyPath.c_str());
        return failed;
    }
    return DriverOutcome::Done(std::move(done));
}

} // namespace probe
