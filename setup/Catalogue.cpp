// The package catalogue: SetupHelper::FindPackages and how it reads the distribution folder.
#include "setup/SetupHelper.h"
#include "setup/Catalogue.h"
#include "setup/EngineState.h"
#include "setup/IniFile.h"
#include "setup/LibraryCall.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include <cwctype>
#include <vector>

// Heap array of MaxPackages records, owned here and replaced by each FindPackages call, which ends
// the life of pointers into the old one. The first PackageCount records are filled.
PackageInfo* Packages = nullptr;
int PackageCount = 0;

namespace {
// Cuts a value longer than MAX_TEXT_LENGTH and always ends it with a null. Taking the array by
// reference makes a field of another size fail to compile.
void CopyField(wchar_t (&field)[PATH_BUFFER_UNITS], const std::wstring& value) {
    size_t n = value.size() < MAX_TEXT_LENGTH ? value.size() : MAX_TEXT_LENGTH;
    value.copy(field, n);
    field[n] = L'\0';
}

bool IsDotEntry(const wchar_t* name) {
    return !wcscmp(name, L".") || !wcscmp(name, L"..");
}

void LogFolder(const std::wstring& entry, const std::wstring& text) {
    Log::Write(L"catalogue: folder \"" + entry + L"\": " + text);
}

// Calls visit(entry name, description path) for each sub-folder holding a description file,
// in the order the system enumerates them, until visit returns false. With logSkipped the
// log names each sub-folder passed over for want of one.
template <class Visit> void ForEachPackageFolder(Visit visit, bool logSkipped = false) {
    // The whole list is gathered before the first visit, so the folder search is already over when
    // visit loads probes or reads files.
    for (const Subfolder& sub : DistributionSubfolders(SetupHelper::ExecutableFolder())) {
        if (sub.IniPath.empty()) {
            if (logSkipped)
                LogFolder(sub.Name, L"left out, no description file BruxSetup.ini");
            continue;
        }
        if (!visit(sub.Name, sub.IniPath))
            break;
    }
}

// Empty when the folder's probe says its package suits this computer, else why not.
std::wstring ProbeRefusal(const std::wstring& folder, const std::wstring& entry) {
    std::wstring probe = ProbePath(folder, entry);
    if (probe.empty())
        return L"the path of its probe is too long";
    // Stays loaded until the program ends. Its start-up code runs here.
    HMODULE lib = nullptr;
    {
        LibraryCall call(probe, L"loading it");
        lib = LoadLibraryW(probe.c_str());
    }
    if (!lib)
        return L"its probe " + probe + L" could not be loaded: " + Log::ErrorText(GetLastError());
    typedef unsigned char(__stdcall * IsSupportedFn)();
    auto isSupported = reinterpret_cast<IsSupportedFn>(
        reinterpret_cast<void*>(GetProcAddress(lib, "IsSupported")));
    if (!isSupported)
        return L"its probe " + probe + L" lacks the export IsSupported";
    // Named before the call: a probe that crashes the process is the last thing in the log.
    LogFolder(entry, L"asking its probe " + probe);
    unsigned char answer = 0;
    {
        LibraryCall call(probe, L"IsSupported");
        answer = isSupported();
    }
    if (answer == 0)
        return L"its probe refuses (IsSupported returned 0)";
    return std::wstring();
}

// Position of the first ".exe" in any case (file names ignore case), or npos.
size_t FindExeSuffix(const std::wstring& text) {
    static const wchar_t suffix[] = L".exe";
    // Written as i + 4 because size() - 4 would wrap around for a text shorter than the suffix.
    // "Setup.EXE /S" gives 5.
    for (size_t i = 0; i + 4 <= text.size(); ++i) {
        size_t k = 0;
        while (k < 4 && towlower(text[i + k]) == suffix[k])
            ++k;
        if (k == 4)
            return i;
    }
    return std::wstring::npos;
}

// "/c " + quoted setup path + its arguments, from a SilentInstallRun text. Empty when the text
// holds no ".exe", was cut, or the command does not fit.
std::wstring BuildCommand(const std::wstring& folder, const std::wstring& entry,
                          const std::wstring& run, bool runComplete) {
    size_t end = SetupProgramEnd(run);
    // A cut text is refused even when its ".exe" is present, since the arguments that were lost
    // could change what the setup does.
    if (!runComplete || end == std::wstring::npos)
        return std::wstring();
    std::wstring changed = run;
    // Closes the quote that the format opens before the folder. With folder F and entry E,
    // "Setup.exe /S" becomes /c "F\E\Setup.exe" /S, so spaces in the path do not split it. The
    // text goes in as an argument, so a "%" in it is not taken as a format.
    changed.insert(end, 1, L'"');
    std::wstring command;
    if (!FormatBounded(command, L"/c \"%s\\%s\\%s", {folder, entry, changed}))
        return std::wstring();
    return command;
}

// What the log says of a record's command.
std::wstring CommandText(const PackageInfo& r, const RecordReading& reading) {
    // The reasons are tested in the order that lets the last one follow by elimination: a text
    // that is complete and names an .exe can only have failed to fit.
    if (r.Command[0])
        return r.Command;
    if (!wcscmp(r.Name, LauncherPackageName))
        return L"none, the launcher is deployed by copying";
    // Must match the spelling that ReadPackageRecord puts into CutKeys, section and key joined by
    // "/".
    for (const std::wstring& key : reading.CutKeys)
        if (key == L"InstallInfo/SilentInstallRun")
            return L"none ([InstallInfo] SilentInstallRun is cut)";
    if (FindExeSuffix(reading.SilentInstallRun) == std::wstring::npos)
        return L"none ([InstallInfo] SilentInstallRun names no .exe)";
    return L"none (the command does not fit " + std::to_wstring(MAX_TEXT_LENGTH) + L" characters)";
}
} // namespace

// Position just after the ".exe": 9 for "Setup.exe /S". npos is passed on as it is, because adding
// 4 would wrap it to 3, which looks like a real position.
size_t SetupProgramEnd(const std::wstring& run) {
    size_t exe = FindExeSuffix(run);
    return exe == std::wstring::npos ? exe : exe + 4;
}

std::vector<Subfolder> DistributionSubfolders(const std::wstring& folder) {
    std::vector<Subfolder> found;
    std::wstring pattern;
    // A folder path too long for the pattern gives an empty list, the same as a folder without
    // sub-folders.
    if (!FormatBounded(pattern, L"%s*.*", {folder}))
        return found;
    WIN32_FIND_DATAW fd;
    UniqueFind find(FindFirstFileW(pattern.c_str(), &fd));
    if (!find)
        return found;
    do {
        // "." and ".." are directories too, and would otherwise be taken for packages.
        if (IsDotEntry(fd.cFileName) || !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        std::wstring ini;
        // A sub-folder whose description path does not fit is missing from the list altogether;
        // one that merely lacks the file is listed with an empty IniPath, so that callers can log
        // it.
        if (!FormatBounded(ini, L"%s\\%s\\BruxSetup.ini", {folder, fd.cFileName}))
            continue;
        found.push_back({fd.cFileName, FileExists(ini) ? ini : std::wstring()});
    } while (FindNextFileW(find.get(), &fd));
    return found;
}

std::wstring ProbePath(const std::wstring& folder, const std::wstring& entry) {
    std::wstring probe;
    if (!FormatBounded(probe, L"%s\\%s\\IsSupported.dll", {folder, entry}))
        return std::wstring();
    return probe;
}

// Fills r from the description file at ini. reading may be null; when given, it receives the keys
// whose values were cut and the SilentInstallRun text, which CommandText needs to explain an empty
// command.
void ReadPackageRecord(const std::wstring& folder, const std::wstring& entry,
                       const std::wstring& ini, PackageInfo& r, RecordReading* reading) {
    auto read = [&](const wchar_t* section, const wchar_t* key) {
        std::wstring value;
        // The read stands first in the condition so that it happens without reading too. A cut
        // value is still returned and stored; its key is merely noted.
        if (!ReadIniValue(ini, section, key, value) && reading)
            reading->CutKeys.push_back(std::wstring(section) + L"/" + key);
        return value;
    };
    CopyField(r.IniPath, ini);
    CopyField(r.Name, read(L"Software", L"name"));
    CopyField(r.Version, read(L"Software", L"version"));
    CopyField(r.LauncherPath, read(L"LauncherInfo", L"Path"));
    CopyField(r.Icon, read(L"LauncherInfo", L"Icon"));
    CopyField(r.ExecuteName, read(L"LauncherInfo", L"ExecuteName"));
    std::wstring run;
    // Read outside the lambda because BuildCommand must know whether the text is complete.
    bool runComplete = ReadIniValue(ini, L"InstallInfo", L"SilentInstallRun", run);
    if (reading) {
        reading->SilentInstallRun = run;
        if (!runComplete)
            reading->CutKeys.push_back(L"InstallInfo/SilentInstallRun");
    }
    CopyField(r.Command, BuildCommand(folder, entry, run, runComplete));
    CopyField(r.FolderName, entry);
    CopyField(r.Version1RegistryPath, read(L"InstallInfo", L"Version1RegistryPath"));
}

// Either value is enough, and the comparison is exact, including case.
bool ClaimsLauncher(const PackageInfo& r) {
    return !wcscmp(r.Name, LauncherPackageName) || !wcscmp(r.LauncherPath, LauncherPackageName);
}

namespace engine_state {
// State shared by FindPackages, which clears and refills it, and FindLauncherFolder, which reads
// it. As a local static it is built on first use, whatever the order in which other static objects
// are built.
std::wstring& CataloguedLauncherFolder() {
    static std::wstring folder;
    return folder;
}
std::vector<std::wstring>& LeftOutFolders() {
    static std::vector<std::wstring> folders;
    return folders;
}
} // namespace engine_state

// Marks which found packages enter the catalogue, one flag per element of found, and reports the
// launcher's index, npos when there is none. launcherIndex may be null.
std::vector<bool> CatalogueSelection(const std::vector<PackageInfo>& found, size_t* launcherIndex) {
    size_t byName = std::wstring::npos, byPath = std::wstring::npos;
    for (size_t i = 0; i < found.size(); ++i) {
        if (byName == std::wstring::npos && !wcscmp(found[i].Name, LauncherPackageName))
            byName = i;
        if (byPath == std::wstring::npos && !wcscmp(found[i].LauncherPath, LauncherPackageName))
            byPath = i;
    }
    // A match by name wins over a match by path, even when the path match was found earlier.
    const size_t launcher = byName != std::wstring::npos ? byName : byPath;
    if (launcherIndex)
        *launcherIndex = launcher;
    // Ten records at most, in enumeration order; the launcher is always one of them, in the
    // last place when it comes later.
    const size_t room = static_cast<size_t>(MaxPackages);
    // npos is the largest size_t, so without the first test a missing launcher would count as late
    // and cost a place.
    const bool launcherLate = launcher != std::wstring::npos && launcher >= room;
    std::vector<bool> kept(found.size(), false);
    size_t used = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        // With room for 10 and the launcher at index 12 of 14, indexes 0 to 8 are kept, 9 to 11
        // dropped, 12 kept and 13 dropped. With the launcher at index 3, the first ten are kept.
        kept[i] = i == launcher || used < (launcherLate ? room - 1 : room);
        if (kept[i])
            ++used;
    }
    return kept;
}

// Rebuilds the catalogue: probes and reads each package folder, selects from the full list, then
// copies the chosen records into Packages. References from LeftOutFolders see their content change
// with each call.
void SetupHelper::FindPackages() {
    delete[] Packages;
    // The parentheses value-initialize the records, so those beyond PackageCount do not hold
    // leftover memory.
    Packages = new PackageInfo[MaxPackages]();
    PackageCount = 0;
    std::wstring& launcherFolder = engine_state::CataloguedLauncherFolder();
    launcherFolder.clear();
    std::vector<std::wstring>& leftOut = engine_state::LeftOutFolders();
    leftOut.clear();
    const std::wstring folder = ExecutableFolder();
    Log::Write(L"catalogue: packages in " + folder);
    // Holds all suitable packages, however many, because the launcher may come after the tenth and
    // the selection has to see it.
    std::vector<PackageInfo> found;
    ForEachPackageFolder(
        [&](const std::wstring& entry, const std::wstring& ini) {
            // Asked before the record is read, so a refused package never takes a place. It is
            // logged but not added to leftOut, which holds just the suitable packages dropped for
            // want of room.
            std::wstring refusal = ProbeRefusal(folder, entry);
            if (!refusal.empty()) {
                LogFolder(entry, L"left out, " + refusal);
                return true;
            }
            found.emplace_back();
            // Refers to the record that the next call fills, so the log line below shows the
            // values read. It must not be kept beyond this visit: the next emplace_back may move
            // the records.
            const PackageInfo& r = found.back();
            RecordReading reading;
            ReadPackageRecord(folder, entry, ini, found.back(), &reading);
            LogFolder(entry, L"suitable: name \"" + std::wstring(r.Name) + L"\", version \"" +
                                 r.Version + L"\", command " + CommandText(r, reading));
            std::wstring cut;
            for (const std::wstring& key : reading.CutKeys)
                cut += (cut.empty() ? L"" : L", ") + key;
            if (!cut.empty())
                LogFolder(entry, L"values cut at " + std::to_wstring(MAX_TEXT_LENGTH) +
                                     L" characters: " + cut);
            return true;
        },
        true);
    size_t launcher = std::wstring::npos;
    const std::vector<bool> kept = CatalogueSelection(found, &launcher);
    for (size_t i = 0; i < found.size(); ++i) {
        if (!kept[i]) {
            leftOut.push_back(found[i].FolderName);
            LogFolder(found[i].FolderName, L"left out, the catalogue holds " +
                                               std::to_wstring(MaxPackages) +
                                               L" packages, the launcher always among them");
            continue;
        }
        Packages[PackageCount++] = found[i];
        LogFolder(found[i].FolderName, L"taken as package " + std::to_wstring(PackageCount));
        // launcher is an index into found, not into Packages, where the record may sit at a lower
        // position.
        if (i == launcher)
            launcherFolder = found[i].FolderName;
    }
    Log::Write(L"catalogue: " + std::to_wstring(PackageCount) + L" packages" +
               (launcherFolder.empty() ? std::wstring(L", no launcher package")
                                       : L", the launcher in folder \"" + launcherFolder + L"\"") +
               (leftOut.empty()
                    ? std::wstring()
                    : L", " + std::to_wstring(leftOut.size()) + L" left out for want of room"));
}

const std::vector<std::wstring>& SetupHelper::LeftOutFolders() {
    return engine_state::LeftOutFolders();
}

// Drops the hive and ends each remaining component with "\": "HKLM\Software\\App" gives
// "Software\App\". A path that is too long, has a component over 259 characters or names just a
// hive gives an empty text.
std::wstring SetupHelper::NormalizeKeyPath(const std::wstring& path) {
    if (path.size() > MAX_TEXT_LENGTH)
        return std::wstring();
    const std::vector<std::wstring_view> parts = PathComponents(path);
    std::wstring result;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].size() > 259)
            return std::wstring();
        if (i > 0) // the first component names the hive
            result.append(parts[i]).append(1, L'\\');
    }
    return result;
}

// Prefers the launcher chosen by FindPackages. Without one, it searches the folders itself without
// asking their probes, and takes the first whose name or path matches, so it can also find a
// launcher that its probe refuses.
std::wstring SetupHelper::FindLauncherFolder() {
    const std::wstring& catalogued = engine_state::CataloguedLauncherFolder();
    if (!catalogued.empty())
        return catalogued;
    std::wstring found;
    ForEachPackageFolder([&](const std::wstring& entry, const std::wstring& ini) {
        if (ReadIniText(ini, L"Software", L"name") == LauncherPackageName ||
            ReadIniText(ini, L"LauncherInfo", L"Path") == LauncherPackageName) {
            found = entry;
            // Ends the enumeration at the first match.
            return false;
        }
        return true;
    });
    return found;
}
