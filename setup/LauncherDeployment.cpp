#include "setup/Folders.h"
#include "setup/SetupHelper.h"
#include "setup/IniFile.h"
#include "setup/RegistryChain.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/StepResult.h"
#include "runtime/DecimalNumber.h"
#include <shellapi.h>
#include <climits>
#include <vector>

namespace {
const wchar_t* const SetupInfoFileName = L"TidepointLauncherSetupInfo.ini";
const wchar_t* const UninstallKeyBase = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring SetupInfoPath() {
    std::wstring programFiles = ProgramFiles32Folder();
    std::wstring path;
    if (programFiles.empty() ||
        !FormatBounded(path, L"%s\\%s\\%s", {programFiles, InstallSubfolder, SetupInfoFileName}))
        return std::wstring();
    return path;
}

// A double-null-terminated path list of one item.
std::vector<wchar_t> PathList(const std::wstring& path) {
    // The range leaves out the string's own terminator, so both nulls are added by hand: the first
    // ends the item, the second the list. "ab" becomes a, b, 0, 0. Without the second null the
    // shell would read past the buffer.
    std::vector<wchar_t> list(path.begin(), path.end());
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

StepResult SetStringValue(HKEY key, const wchar_t* name, const std::wstring& value,
                          const std::wstring& keyName) {
    // The registry wants the size in bytes with the terminator counted: "1.0" gives (3 + 1) * 2 =
    // 8.
    DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    LONG r =
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    if (r != ERROR_SUCCESS)
        return StepResult::Failed(L"writing value " + std::wstring(name) + L" of " + keyName,
                                  static_cast<DWORD>(r));
    return StepResult();
}

// What does not fit a 520-unit buffer.
StepResult TooLong(const std::wstring& what) {
    return StepResult::Failed(what, ERROR_BUFFER_OVERFLOW);
}

// One value of a description file that must be read whole.
StepResult ReadWhole(const std::wstring& ini, const wchar_t* section, const wchar_t* key,
                     std::wstring& value) {
    // A cut value is refused because it would go on to name a wrong key or show a wrong text.
    if (!ReadIniValue(ini, section, key, value))
        return StepResult::Failed(L"reading [" + std::wstring(section) + L"] " + key + L" of " +
                                      ini + L" (cut)",
                                  ERROR_MORE_DATA);
    return StepResult();
}

// The setup-info file's writes, one function per kind of record; what tells what was written.

// [FileList]: every entry of the launcher's source folder, then the setup-info file itself,
// numbered from 1, and their Count. The file is started afresh.
StepResult WriteSetupInfoFileList(const std::wstring& ini, std::wstring& what) {
    // Set before the first possible failure, so the caller's log line has a subject even on an
    // early return.
    what = L"[FileList]";
    // This drops the [RegKey] and [GUID] records as well, so the file list has to be written
    // before them.
    DeleteFileW(ini.c_str());
    std::wstring pattern;
    std::wstring launcher = SetupHelper::FindLauncherFolder();
    if (launcher.empty())
        return StepResult::Failed(L"finding the launcher folder", ERROR_PATH_NOT_FOUND);
    if (!FormatBounded(pattern, L"%s\\%s\\*.*", {SetupHelper::ExecutableFolder(), launcher}))
        return TooLong(L"the launcher folder's search pattern");
    // Raised before each use, so numbers start at 1 and the last one is also the Count. Two
    // entries a and b give 1=a, 2=b, 3=the setup-info file, Count=3. A subfolder is one entry by
    // its name; its contents are not listed.
    int number = 0;
    StepResult result;
    WIN32_FIND_DATAW fd;
    UniqueFind find(FindFirstFileW(pattern.c_str(), &fd));
    if (find) {
        do {
            // In a do-while loop, continue still evaluates the condition, so the search moves on
            // past these two entries.
            if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L".."))
                continue;
            what += L" " + DecimalText(++number) + L"=" + fd.cFileName;
            StepResult r =
                WriteIniStep(ini, L"FileList", DecimalText(number).c_str(), fd.cFileName);
            // The first failure is kept and the remaining writes are still tried, so the log shows
            // the earliest cause.
            if (result && !r)
                result = r;
        } while (FindNextFileW(find.get(), &fd));
    }
    what += L" " + DecimalText(++number) + L"=" + SetupInfoFileName;
    StepResult r = WriteIniStep(ini, L"FileList", DecimalText(number).c_str(), SetupInfoFileName);
    if (result && !r)
        result = r;
    r = WriteIniStep(ini, L"FileList", L"Count", DecimalText(number));
    if (result && !r)
        result = r;
    what += L" Count=" + DecimalText(number);
    return result;
}

// [RegKey]: the key appended as the next record, and the Count raised.
StepResult WriteSetupInfoRegKey(const std::wstring& ini, const std::wstring& key,
                                std::wstring& what) {
    wchar_t buffer[PATH_BUFFER_UNITS] = {};
    EnsureUnicodeIniFile(ini);
    GetPrivateProfileStringW(L"RegKey", L"Count", L"0", buffer, PATH_BUFFER_UNITS, ini.c_str());
    const std::wstring countText = buffer;
    // The leading digits; none (no number, a sign) count as 0. A count that cannot grow would
    // overwrite a record: nothing is written.
    size_t end = 0;
    uint32_t read = 0;
    if (!dllrt::ReadDigits(countText, end, INT_MAX, read) && !countText.empty() &&
        dllrt::IsAsciiDigit(countText[0]))
        read = INT_MAX; // beyond the largest count
    if (read == uint32_t(INT_MAX)) {
        what = L"[RegKey] next record=" + key;
        return StepResult::Failed(L"raising [RegKey] Count " + countText + L", which cannot grow",
                                  ERROR_ARITHMETIC_OVERFLOW);
    }
    const int count = static_cast<int>(read);
    StepResult result;
    if (count == 0)
        result = WriteIniStep(ini, L"RegKey", L"Count", countText);
    StepResult r = WriteIniStep(ini, L"RegKey", DecimalText(count + 1).c_str(), key);
    if (result && !r)
        result = r;
    r = WriteIniStep(ini, L"RegKey", L"Count", DecimalText(count + 1));
    if (result && !r)
        result = r;
    what = L"[RegKey] " + DecimalText(count + 1) + L"=" + key;
    return result;
}

// [GUID] Guid.
StepResult WriteSetupInfoGuid(const std::wstring& ini, const std::wstring& guid,
                              std::wstring& what) {
    what = L"[GUID] Guid=" + guid;
    return WriteIniStep(ini, L"GUID", L"Guid", guid);
}

// Removes key and its subkeys; false when something could not be removed (the rest stays).
bool DeleteTree(const std::wstring& key) {
    // Checked before anything is opened, because an empty name would open HKEY_LOCAL_MACHINE
    // itself and the loop would start on its subkeys.
    if (!IsWellFormedKey(key))
        return false;
    RegKey open;
    // A key that does not open is taken as having nothing to remove. If it was a subkey and is in
    // fact still there, the caller's loop meets the same name again and reports false.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | ENGINE_REGISTRY_VIEW,
                      open.put()) != ERROR_SUCCESS)
        return true;
    std::wstring previous;
    while (true) {
        // A key name has at most 255 characters, so 256 units hold it with its terminator. The
        // length is set anew in each round because the call overwrites it.
        wchar_t name[256] = {};
        DWORD length = 256;
        // The index stays 0 because each removal moves the next subkey to the front: with A and B,
        // A goes first, then B is found at 0. A rising index would skip every other subkey.
        LONG r = RegEnumKeyExW(open.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr);
        // Any error ends the loop, not just the end of the list. If subkeys are left, the deletion
        // below fails, since it refuses a key that has some, and the result is false.
        if (r != ERROR_SUCCESS)
            break;
        std::wstring sub;
        // A subkey that is still first after its removal could not be removed.
        if (previous == name || !FormatBounded(sub, L"%s\\%s", {key, name}) || !DeleteTree(sub))
            return false;
        previous = name;
    }
    // A deleted key lingers until its last handle is closed, so this one is closed first.
    open.reset();
    return RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), ENGINE_REGISTRY_VIEW, 0) ==
           ERROR_SUCCESS;
}
} // namespace

void SetupHelper::DeleteKeyTree(const std::wstring& key) {
    // The result is dropped, so callers carry on whether or not the whole tree went.
    DeleteTree(key);
}

// The value is used for the key and GUID modes and ignored for the file list. A mode that matches
// none of the three returns without a log line. Callers get no result, so a failed write shows
// only in the log.
void SetupHelper::WriteSetupInfo(int mode, const std::wstring& value) {
    std::wstring ini = SetupInfoPath();
    if (ini.empty()) {
        Log::Write(L"setup-info file: its path cannot be built");
        return;
    }
    std::wstring what;
    StepResult r;
    if (mode == SETUPINFO_FILELIST)
        r = WriteSetupInfoFileList(ini, what);
    else if (mode == SETUPINFO_REGKEY)
        r = WriteSetupInfoRegKey(ini, value, what);
    else if (mode == SETUPINFO_GUID)
        r = WriteSetupInfoGuid(ini, value, what);
    else
        return;
    LogStep(L"setup-info file " + ini + L": " + what, r);
}

namespace {
// The launcher's product key, its installed test: "SOFTWARE\BRUX\<name>" with the version below.
struct ProductKeyNames {
    std::wstring productKey, versionKey, name, version;
};

StepResult ReadProductKeyNames(const std::wstring& sourceFolder, ProductKeyNames& k) {
    std::wstring ini;
    if (!FormatBounded(ini, L"%s\\BruxSetup.ini", {sourceFolder}))
        return TooLong(L"the launcher's description file path");
    StepResult r = ReadWhole(ini, L"Software", L"name", k.name);
    if (r)
        r = ReadWhole(ini, L"Software", L"version", k.version);
    if (!r)
        return r;
    if (!IsKeyComponent(k.name) || !IsKeyComponent(k.version))
        return StepResult::Failed(L"name \"" + k.name + L"\" and version \"" + k.version +
                                      L"\" as key names",
                                  ERROR_INVALID_NAME);
    if (!FormatBounded(k.productKey, L"SOFTWARE\\BRUX\\%s", {k.name}) ||
        !FormatBounded(k.versionKey, L"SOFTWARE\\BRUX\\%s\\%s", {k.name, k.version}))
        return TooLong(L"the product key");
    return StepResult();
}

void RecordProductKey(const ProductKeyNames& k) {
    SetupHelper::WriteSetupInfo(SETUPINFO_REGKEY, k.versionKey);
    SetupHelper::WriteSetupInfo(SETUPINFO_REGKEY, k.productKey);
}

StepResult CreateProductKey(const ProductKeyNames& k) {
    KeyChain chain;
    StepResult r = chain.Open({L"BRUX", k.name, k.version});
    if (r)
        Log::Write(L"product key HKLM\\" + k.versionKey + L" written");
    return r;
}

// Every file below from, sub-folders included, lies below to with the same size.
StepResult VerifyCopied(const std::wstring& from, const std::wstring& to) {
    std::wstring pattern;
    if (!FormatBounded(pattern, L"%s\\*", {from}))
        return TooLong(L"the launcher folder's file pattern");
    WIN32_FIND_DATAW fd;
    UniqueFind find(FindFirstFileW(pattern.c_str(), &fd));
    if (!find)
        return StepResult::LastError(L"listing " + from);
    do {
        if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L".."))
            continue;
        std::wstring source, target;
        if (!FormatBounded(source, L"%s\\%s", {from, fd.cFileName}) ||
            !FormatBounded(target, L"%s\\%s", {to, fd.cFileName}))
            return TooLong(L"the path of a launcher file");
        WIN32_FILE_ATTRIBUTE_DATA copied = {};
        const bool found =
            GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &copied) != 0;
        const bool folder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!found || folder != ((copied.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0))
            return StepResult::Failed(L"finding " + target + L" after the copy",
                                      ERROR_FILE_NOT_FOUND);
        if (folder) {
            StepResult r = VerifyCopied(source, target);
            if (!r)
                return r;
        } else if (copied.nFileSizeHigh != fd.nFileSizeHigh ||
                   copied.nFileSizeLow != fd.nFileSizeLow) {
            return StepResult::Failed(L"the size of " + target + L" after the copy",
                                      ERROR_FILE_INVALID);
        }
    } while (FindNextFileW(find.get(), &fd));
    return StepResult();
}

StepResult ProductKeySteps(const std::wstring& sourceFolder) {
    ProductKeyNames k;
    StepResult r = ReadProductKeyNames(sourceFolder, k);
    if (!r)
        return r;
    SetupHelper::DeleteKeyTree(k.productKey);
    r = CreateProductKey(k);
    if (r)
        RecordProductKey(k);
    return r;
}

StepResult CopyFilesSteps(const std::wstring& sourceFolder) {
    StepResult missing;
    auto fileOperation =
        LateCall<decltype(&SHFileOperationW)>(Shell32Library(), "SHFileOperationW", missing);
    if (!missing)
        return missing;
    std::wstring install = InstallFolder();
    std::wstring from;
    if (install.empty())
        return StepResult::Failed(L"the install folder", ERROR_PATH_NOT_FOUND);
    if (!FormatBounded(from, L"%s\\*", {sourceFolder}))
        return TooLong(L"the launcher folder's file pattern");
    if (!SetupHelper::CreateDirectoryChain(install))
        return StepResult::Failed(L"creating the install folder " + install, ERROR_PATH_NOT_FOUND);
    std::vector<wchar_t> fromList = PathList(from);
    std::vector<wchar_t> toList = PathList(install);
    SHFILEOPSTRUCTW op = {};
    op.hwnd = nullptr;
    op.wFunc = FO_COPY;
    op.pFrom = fromList.data();
    op.pTo = toList.data();
    // No question, no progress, no error box: nobody may be there to answer one.
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR;
    int r = fileOperation(&op);
    if (r != 0)
        return StepResult::Failed(L"copying " + from + L" to " + install, static_cast<DWORD>(r));
    if (op.fAnyOperationsAborted)
        return StepResult::Failed(L"copying " + from + L" to " + install, ERROR_CANCELLED);
    // The copy's own answer is not trusted: every file must be there, whole.
    StepResult arrived = VerifyCopied(sourceFolder, install);
    if (!arrived)
        return arrived;
    Log::Write(L"launcher files copied from " + from + L" to " + install);
    SetupHelper::WriteSetupInfo(SETUPINFO_FILELIST);
    return StepResult();
}

// Everything the Uninstall entry and the uninstaller's copy need, built before anything is
// written.
struct UninstallPaths {
    std::wstring name, version, executeName;
    // The key is kept without its hive; WriteUninstall puts HKLM in front for its messages.
    std::wstring install, command, icon, key;
    // The uninstaller is copied from uninstallerSource to uninstallerTarget inside
    // uninstallerFolder. installCopy is the one in the install folder, which is deleted
    // afterwards.
    std::wstring uninstallerFolder, uninstallerSource, uninstallerTarget, installCopy;
};

StepResult BuildUninstallPaths(UninstallPaths& p) {
    std::wstring launcher = SetupHelper::FindLauncherFolder();
    std::wstring exeFolder = SetupHelper::ExecutableFolder();
    std::wstring programFiles = ProgramFiles32Folder();
    std::wstring ini;
    if (launcher.empty())
        return StepResult::Failed(L"finding the launcher folder", ERROR_PATH_NOT_FOUND);
    if (programFiles.empty())
        return StepResult::Failed(L"the Program Files folder", ERROR_PATH_NOT_FOUND);
    if (!FormatBounded(ini, L"%s\\%s\\BruxSetup.ini", {exeFolder, launcher}))
        return TooLong(L"the launcher's description file path");
    StepResult r = ReadWhole(ini, L"Software", L"Name", p.name);
    if (r)
        r = ReadWhole(ini, L"Software", L"version", p.version);
    if (r)
        r = ReadWhole(ini, L"LauncherInfo", L"ExecuteName", p.executeName);
    if (!r)
        return r;
    p.install = InstallFolder();
    if (p.install.empty())
        return StepResult::Failed(L"the install folder", ERROR_PATH_NOT_FOUND);
    const wchar_t* engine = SetupHelper::Is64BitWindows() ? EngineCommand64 : EngineCommand32;
    // The quotes keep a path with spaces in one piece. This path is assembled apart from
    // uninstallerTarget below, and the two must stay equal or the command points at no file.
    if (!FormatBounded(p.command,
                       L"%s,LaunchSetup \"%s\\InstallShield Installation Information\\%s\\%s\"",
                       {engine, programFiles, LauncherProductCode, UninstallerFileName}))
        return TooLong(L"the uninstall command");
    if (!FormatBounded(p.uninstallerFolder, L"%s\\InstallShield Installation Information\\%s",
                       {programFiles, LauncherProductCode}) ||
        !FormatBounded(p.uninstallerSource, L"%s\\%s\\%s",
                       {exeFolder, launcher, UninstallerFileName}) ||
        !FormatBounded(p.uninstallerTarget, L"%s\\%s",
                       {p.uninstallerFolder, UninstallerFileName}) ||
        !FormatBounded(p.installCopy, L"%s\\%s\\%s",
                       {programFiles, InstallSubfolder, UninstallerFileName}))
        return TooLong(L"the uninstaller's paths");
    if (!FormatBounded(p.icon, L"%s\\%s\\Resource\\TidepointLauncher.ico",
                       {programFiles, InstallSubfolder}))
        return TooLong(L"the icon path");
    // Filled last on purpose of the log: while it is empty, RegisterUninstall knows that building
    // stopped early.
    if (!FormatBounded(p.key, L"%s\\%s", {UninstallKeyBase, LauncherProductCode}))
        return TooLong(L"the Uninstall key");
    return StepResult();
}

StepResult WriteUninstall(const UninstallPaths& p) {
    SetupHelper::WriteSetupInfo(SETUPINFO_GUID, LauncherProductCode);
    SetupHelper::CreateDirectoryChain(p.uninstallerFolder);
    // The install folder's copy goes only once the uninstaller lies where its command points.
    if (!CopyFileW(p.uninstallerSource.c_str(), p.uninstallerTarget.c_str(), FALSE))
        return StepResult::LastError(L"copying " + p.uninstallerSource + L" to " +
                                     p.uninstallerTarget);
    DeleteFileW(p.installCopy.c_str());
    Log::Write(L"uninstaller copied to " + p.uninstallerTarget);
    StepResult r;
    {
        // The block limits the chain's lifetime, so it is gone before DeleteKeyTree may run on the
        // same key.
        KeyChain chain;
        r = chain.Open(
            {L"Microsoft", L"Windows", L"CurrentVersion", L"Uninstall", LauncherProductCode});
        if (!r)
            return r;
        SetupHelper::WriteSetupInfo(SETUPINFO_REGKEY, p.key);
        const std::wstring keyName = L"HKLM\\" + p.key;
        // The first value that cannot be written ends the entry.
        HKEY key = chain.Last();
        r = SetStringValue(key, L"DisplayName", p.name, keyName);
        if (r)
            r = SetStringValue(key, L"DisplayVersion", p.version, keyName);
        if (r)
            r = SetStringValue(key, L"UninstallString", p.command, keyName);
        if (r)
            r = SetStringValue(key, L"InstallLocation", p.install, keyName);
        if (r)
            r = SetStringValue(key, L"Publisher", PublisherName, keyName);
        if (r)
            r = SetStringValue(key, L"DisplayIcon", p.icon, keyName);
        if (r)
            r = SetStringValue(key, L"ExecuteName", p.executeName, keyName);
    }
    // An entry that lacks values is no entry: it goes again.
    if (!r)
        SetupHelper::DeleteKeyTree(p.key);
    return r;
}

StepResult InstallerKeySteps() {
    std::wstring ini, version, versionKey;
    // Done before the description file is read, so this key is cleared even when a later step
    // fails.
    SetupHelper::DeleteKeyTree(L"SOFTWARE\\BRUX\\Tidepoint");
    if (!FormatBounded(ini, L"%s\\BruxSetup.ini", {SetupHelper::ExecutableFolder()}))
        return TooLong(L"the installer's description file path");
    StepResult r = ReadWhole(ini, L"Software", L"version", version);
    if (!r)
        return r;
    if (!IsKeyComponent(version))
        return StepResult::Failed(L"version \"" + version + L"\" as a key name",
                                  ERROR_INVALID_NAME);
    if (!FormatBounded(versionKey, L"SOFTWARE\\BRUX\\Tidepoint Installer\\%s", {version}))
        return TooLong(L"the installer key");
    // Unlike ProductKeySteps, nothing here clears the installer's own key first, so subkeys of
    // other versions stay beside the new one.
    KeyChain chain;
    r = chain.Open({L"BRUX", L"Tidepoint Installer", version});
    if (!r)
        return r;
    SetupHelper::WriteSetupInfo(SETUPINFO_REGKEY, versionKey);
    SetupHelper::WriteSetupInfo(SETUPINFO_REGKEY, L"SOFTWARE\\BRUX\\Tidepoint Installer");
    return StepResult();
}
} // namespace

bool SetupHelper::RegisterProductKey(const std::wstring& sourceFolder) {
    StepResult r = ProductKeySteps(sourceFolder);
    // Only a failure is logged here, because ProductKeySteps writes its own line on success.
    if (!r)
        LogStep(L"launcher product key", r);
    return r.Ok();
}

bool SetupHelper::CopyLauncherFiles(const std::wstring& sourceFolder) {
    StepResult r = CopyFilesSteps(sourceFolder);
    if (!r)
        LogStep(L"launcher deployment", r);
    return r.Ok();
}

bool SetupHelper::RegisterUninstall() {
    UninstallPaths paths;
    StepResult r = BuildUninstallPaths(paths);
    if (r)
        r = WriteUninstall(paths);
    // Logs success and failure alike. When the paths could not all be built the key is still
    // empty, and the base key is named instead.
    LogStep(L"Uninstall entry HKLM\\" +
                (paths.key.empty() ? std::wstring(UninstallKeyBase) : paths.key),
            r);
    return r.Ok();
}

bool SetupHelper::DeployLauncher(const std::wstring& sourceFolder) {
    ProductKeyNames k;
    StepResult r = ReadProductKeyNames(sourceFolder, k);
    if (!r) {
        LogStep(L"launcher product key", r);
        return false;
    }
    // The product key is the launcher's installed test: it goes first and comes back last, after
    // the files, the uninstaller and the Uninstall entry, so a process ended anywhere in between
    // leaves a launcher the next run deploys again. The records keep their order.
    DeleteKeyTree(k.productKey);
    bool uninstallWritten = false;
    if (CopyLauncherFiles(sourceFolder)) {
        RecordProductKey(k);
        uninstallWritten = RegisterUninstall();
        if (uninstallWritten) {
            r = CreateProductKey(k);
            if (r)
                return true;
            LogStep(L"launcher product key", r);
        }
    }
    // Not whole: undone, so nothing says "installed".
    DeleteKeyTree(k.productKey);
    std::wstring undone = L"launcher deployment undone: product key HKLM\\" + k.productKey;
    if (uninstallWritten) {
        std::wstring entry;
        if (FormatBounded(entry, L"%s\\%s", {UninstallKeyBase, LauncherProductCode})) {
            DeleteKeyTree(entry);
            undone += L" and Uninstall entry HKLM\\" + entry;
        }
    }
    Log::Write(undone + L" removed");
    return false;
}

bool SetupHelper::RegisterInstaller() {
    // LogStep hands the result back, so one expression both logs the outcome and returns it.
    return LogStep(L"installer key", InstallerKeySteps()).Ok();
}
