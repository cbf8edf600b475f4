/*
 * Tests a distribution folder the way a run would use it and logs each finding as a problem or a
 * note. Check goes through the installer's own files, skins, languages and packages in turn;
 * findings go through Report, whose problem count decides the exit code. Libraries are first
 * loaded or called in a child process of this same program: RunLibraryInChild starts it,
 * RunProbeChild runs in it, and the child answers through its exit code alone. A library that
 * crashes or hangs there costs a finding and not the whole check.
 */
#include "app/DistributionCheck.h"

#include <algorithm>
#include <cwctype>
#include <map>

#include "app/DistributionRules.h"
#include "app/EncodingScan.h"
#include "app/ExecutableFolder.h"
#include "app/HelperProcess.h"
#include "app/Layout.h"
#include "app/TfrmWarning.h"
#include "imaging/PngManager.h"
#include "imaging/SkinScale.h"
#include "multilang/Catalogue.h"
#include "multilang/LanguageChoice.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "platform/TBitmap.h"
#include "probe/DriverService.h"
#include "probe/ProbeUtil.h"
#include "probe/Requirements.h"
#include "setup/Catalogue.h"
#include "setup/IniFile.h"
#include "setup/InstalledState.h"
#include "setup/LibraryCall.h"
#include "setup/PackageDone.h"
#include "setup/SetupHelper.h"

// Each Id as Report gets it, and whether it is a problem (fails the check) or a note. An Id
// missing here still counts as a problem, so a new note needs its line in the table.
const FindingKind FindingKinds[] = {
    {L"package-taken", false},
    {L"package-left-out", false},
    {L"no-description", false},
    {L"probe-missing", true},
    {L"probe-not-loaded", true},
    {L"probe-no-export", true},
    {L"probe-crashed", true},
    {L"probe-hung", true},
    {L"requirement-bad", true},
    {L"value-cut", true},
    {L"not-utf16", true},
    {L"setup-no-exe", true},
    {L"setup-missing", true},
    {L"setup-not-program", true},
    {L"setup-quoted", true},
    {L"value-too-long", true},
    {L"installed-test-unusable", true},
    {L"installed-test-hive", true},
    {L"catalogue-full", true},
    {L"launcher-twice", true},
    {L"launcher-missing", false},
    {L"launcher-incomplete", true},
    {L"installer-description-missing", true},
    {L"installer-version-bad", true},
    {L"driver-service-bad", true},
    {L"driver-step-untried", false},
    {L"png-library-bad", true},
    {L"skin-missing", true},
    {L"skin-bad", true},
    {L"skin-too-small", true},
    {L"skin-scaled-bad", true},
    {L"skin-scaled-size", true},
    {L"language-library-bad", true},
    {L"language-catalogue-bad", true},
    {L"language-not-shipped", false},
    {L"language-setting-ignored", true},
};
const size_t FindingKindCount = sizeof FindingKinds / sizeof FindingKinds[0];

namespace {

// Exit codes of the probe child; anything else means the library ended the process.
constexpr DWORD CHILD_ANSWERED = 0x52000;
constexpr DWORD CHILD_EXPORTS = 0x51000;
// The low 12 bits carry the Windows error of LoadLibraryW: error 126 (0x7E) gives 0x5307E.
constexpr DWORD CHILD_NOT_LOADED = 0x53000;
constexpr DWORD CHILD_NO_EXPORT = 0x54000;
// Splits a code into its kind (upper 20 bits) and its data (lower 12). 0x52001 is kind 0x52000
// with data 1, while an access violation, 0xC0000005, leaves 0xC0000000 and matches no kind.
constexpr DWORD CHILD_MASK = 0xFFFFF000;
// One bit each in the low byte that the parent reads, so more than 8 names would not fit.
constexpr int MaxExportNames = 8;

std::wstring Hex(DWORD value) {
    wchar_t buf[16];
    swprintf(buf, 16, L"0x%08X", static_cast<unsigned>(value));
    return buf;
}

// At most limit bytes from the start of the file; false when it cannot be opened or read.
bool ReadHead(const std::wstring& path, size_t limit, std::string& head) {
    head.clear();
    UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f)
        return false;
    head.resize(limit);
    DWORD got = 0;
    if (!ReadFile(f.get(), &head[0], static_cast<DWORD>(limit), &got, nullptr))
        return false;
    // Cut to what was read: a file shorter than limit is no failure, and an empty one gives an
    // empty head.
    head.resize(got);
    return true;
}

// "60 s": the time limit a run sets on each call into a probe or the support library.
std::wstring TimeLimitText() {
    return DecimalText(static_cast<int>(LIBRARY_CALL_TIME_LIMIT_MS / 1000)) + L" s";
}

// One check of one folder, meant for a single Run: the counters start at zero with the object and
// are not reset.
class Check {
public:
    explicit Check(const std::wstring& folder) : folder_(folder) {}
    int Run();

private:
    void Report(const wchar_t* id, const std::wstring& where, const std::wstring& detail);
    void CheckEncoding(const std::wstring& file, const std::wstring& where);
    // Runs this program's own executable as the child. Without names the child calls IsSupported,
    // with names it only looks the exports up.
    ChildAnswer Child(const std::wstring& library, const std::vector<std::string>& names = {}) {
        return RunLibraryInChild(ParamStr(0), library, names, LIBRARY_CALL_TIME_LIMIT_MS);
    }
    // Exports test of a library the run loads in process: false (and a finding) when it is
    // missing, does not load or lacks one of the names.
    bool CheckLibrary(const wchar_t* id, const std::wstring& path, const std::wstring& where,
                      const std::vector<std::string>& names);
    // False (and a finding) when a number of [SupportRequirements] holds digits other than
    // ASCII 0-9, which our probe does not take for digits.
    bool CheckNumberDigits(const std::wstring& entry, const wchar_t* key,
                           const std::wstring& value);
    void CheckInstaller();
    void CheckPackages();
    void CheckPackage(const PackageInfo& r, const RecordReading& reading);
    void CheckSetupProgram(const std::wstring& entry, const std::wstring& program);
    void CheckInstalledTestHive(const PackageInfo& r);
    void CheckLanguageSetting(const std::wstring& value);
    void CheckLauncher(const PackageInfo& r);
    void CheckSkins();
    void CheckButtonsOnBackground();
    void CheckScaledSkins(const std::vector<std::wstring>& skins);
    // A file of the installer's own folder, as the same file of the checked folder.
    std::wstring InFolder(const std::wstring& path) const;
    void CheckLanguages();

    // Full path with a backslash at its end, so file names are joined on directly.
    std::wstring folder_;
    // Only this count decides the exit code; notes_ is just logged.
    int problems_ = 0;
    int notes_ = 0;
};

// Looks the Id up in FindingKinds, counts the finding and writes its log line, such as "check:
// note no-description Tools: no BruxSetup.ini: not a package".
void Check::Report(const wchar_t* id, const std::wstring& where, const std::wstring& detail) {
    const FindingKind* kind = nullptr;
    for (size_t i = 0; i < FindingKindCount; ++i)
        if (!wcscmp(FindingKinds[i].Id, id))
            kind = &FindingKinds[i];
    bool problem = !kind || kind->Problem;
    (problem ? problems_ : notes_)++;
    Log::Write(std::wstring(L"check: ") + (problem ? L"problem " : L"note ") + id + L" " + where +
               L": " + detail);
}

void Check::CheckEncoding(const std::wstring& file, const std::wstring& where) {
    // Read whole in pieces, whatever its size: a run reads every byte of it.
    EncodingScan scan;
    // Three kinds of file pass without a finding: one that cannot be scanned, one in UTF-16LE, and
    // one of ASCII only, which has no character to lose.
    if (!scan.ScanFile(file) || scan.Utf16Le() || !scan.NonAscii())
        return;
    const bool utf8 = scan.ValidUtf8();
    Report(L"not-utf16", where,
           std::wstring(L"holds non-ASCII text but is not UTF-16LE with a byte-order mark") +
               (utf8 ? L" (it reads as UTF-8)" : L"") +
               L"; characters the ANSI code page lacks turn into \"?\"");
}

namespace {
// The first character of text that the C library or Windows takes for a digit but that is not
// one of ASCII 0-9 (fullwidth, Arabic-Indic, superscript, ...); 0 when there is none.
wchar_t NonAsciiDigit(const std::wstring& text) {
    for (wchar_t c : text) {
        WORD type = 0;
        if (c >= 0x80 &&
            (std::iswdigit(c) || (GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_DIGIT))))
            return c;
    }
    return 0;
}
} // namespace

bool Check::CheckNumberDigits(const std::wstring& entry, const wchar_t* key,
                              const std::wstring& value) {
    // A version starting with a fullwidth 1 is reported as U+FF11, and the false returned keeps
    // the caller from reporting the same value again as malformed.
    const wchar_t digit = NonAsciiDigit(value);
    if (!digit)
        return true;
    wchar_t code[16];
    swprintf(code, 16, L"U+%04X", static_cast<unsigned>(digit));
    Report(L"requirement-bad", entry,
           L"[" + std::wstring(probe::kRequirementsSection) + L"] " + key + L" \"" + value +
               L"\" holds \"" + std::wstring(1, digit) + L"\" (" + code +
               L"), a digit other than ASCII 0-9: numbers take those only, so our probe "
               L"refuses on every computer");
    return false;
}

bool Check::CheckLibrary(const wchar_t* id, const std::wstring& path, const std::wstring& where,
                         const std::vector<std::string>& names) {
    if (!FileExists(path)) {
        Report(id, where, L"missing");
        return false;
    }
    // Loaded in the child, so a library whose start-up code crashes or hangs cannot take the check
    // down with it.
    ChildAnswer a = Child(path, names);
    switch (a.Result) {
    case ChildAnswer::Exports: {
        std::wstring missing;
        // Bit i answers for names[i]. For ReadPngEx and FreePngData a value of 1 means that only
        // the second is missing.
        for (size_t i = 0; i < names.size(); ++i)
            if (!(a.Value & (1u << i)))
                missing += (missing.empty() ? L"" : L", ") +
                           std::wstring(names[i].begin(), names[i].end());
        if (missing.empty())
            return true;
        Report(id, where, L"lacks the export " + missing);
        return false;
    }
    case ChildAnswer::NotLoaded:
        Report(id, where, L"does not load: " + Log::ErrorText(a.Error));
        return false;
    case ChildAnswer::Hung:
        Report(id, where, L"loading it did not end within " + TimeLimitText());
        return false;
    default:
        Report(id, where, L"loading it ended the process with " + Hex(a.ExitCode));
        return false;
    }
}

// A missing description does not end this part; the driver section and the support library are
// still looked at.
void Check::CheckInstaller() {
    const std::wstring ini = folder_ + L"BruxSetup.ini";
    if (!FileExists(ini)) {
        Report(L"installer-description-missing", L"BruxSetup.ini",
               L"missing: a run writes no installer key and installs no driver service, and "
               L"does not fail for it");
    } else {
        std::string head;
        // One byte is enough to learn whether the file opens and reads; an empty file passes.
        if (!ReadHead(ini, 1, head))
            Report(L"installer-description-missing", L"BruxSetup.ini",
                   L"cannot be read: " + Log::ErrorText(GetLastError()));
        CheckEncoding(ini, L"BruxSetup.ini");
        std::wstring version;
        bool complete = ReadIniValue(ini, L"Software", L"version", version);
        // The version has to serve as a registry key's name, so a cut value is refused even when
        // what arrived looks usable.
        if (!complete || !IsKeyComponent(version))
            Report(L"installer-version-bad", L"BruxSetup.ini",
                   L"[Software] version \"" + version +
                       L"\" cannot name a registry key (empty, cut or holding \"\\\")");
    }

    // The driver service, as the support library beside the installer would make it.
    const std::wstring name =
        std::wstring(probe::Trim(probe::ReadIniString(ini, probe::kDriverSection, L"ServiceName")));
    const std::wstring display =
        std::wstring(probe::Trim(probe::ReadIniString(ini, probe::kDriverSection, L"DisplayName")));
    const std::wstring file =
        std::wstring(probe::Trim(probe::ReadIniString(ini, probe::kDriverSection, L"DriverFile")));
    const std::wstring library = folder_ + L"IsSupported.dll";
    // With neither a service name nor a file there is no driver to install, so the tests below are
    // skipped and a missing library is only a note. A DisplayName alone does not count as a
    // service.
    if (name.empty() && file.empty()) {
        if (!FileExists(library))
            Report(L"no-description", L"IsSupported.dll",
                   L"no support library beside the installer and no [DriverService]");
        return;
    }
    // Windows limits a service name to 256 characters and allows neither slash in it.
    if (name.empty() || name.size() > 256 || name.find_first_of(L"\\/") != std::wstring::npos)
        Report(L"driver-service-bad", L"BruxSetup.ini",
               L"[DriverService] ServiceName \"" + name +
                   L"\" is empty, longer than 256 characters or holds \"\\\" or \"/\"");
    if (display.size() > 256)
        Report(L"driver-service-bad", L"BruxSetup.ini",
               L"[DriverService] DisplayName is longer than 256 characters");
    if (!probe::IsKitRelativePath(file))
        Report(L"driver-service-bad", L"BruxSetup.ini",
               L"[DriverService] DriverFile \"" + file +
                   L"\" is not a path below the distribution folder");
    else if (!FileExists(folder_ + file))
        Report(L"driver-service-bad", file, L"the driver file [DriverService] names is missing");
    // The child loads the library and looks the export up without calling it, so the check does
    // not run the installation on this computer.
    if (CheckLibrary(L"driver-service-bad", library, L"IsSupported.dll", {"InstallDriverService"}))
        Report(L"driver-step-untried", L"IsSupported.dll",
               L"InstallDriverService installs the driver service, so the check does not call "
               L"it: what it does, and whether it returns within " +
                   TimeLimitText() + L" (else a run ends with 1603), shows only in a run");
}

// Goes in two passes. The first asks the subfolders' probes and gathers the packages that suit
// this computer; the second applies the catalogue's selection to that whole list, because the
// places in the catalogue and the launcher can only be settled once the candidates are known.
void Check::CheckPackages() {
    struct Suitable {
        PackageInfo Record;
        RecordReading Reading;
    };
    std::vector<Suitable> suitable;
    for (const Subfolder& sub : DistributionSubfolders(folder_)) {
        const std::wstring& entry = sub.Name;
        if (sub.IniPath.empty()) {
            Report(L"no-description", entry, L"no BruxSetup.ini: not a package");
            continue;
        }
        // Before the probe tests, so that the encoding is reported for packages this computer
        // leaves out as well.
        CheckEncoding(sub.IniPath, entry + L"\\BruxSetup.ini");
        const std::wstring probePath = ProbePath(folder_, entry);
        if (probePath.empty() || !FileExists(probePath)) {
            Report(L"probe-missing", entry, L"no IsSupported.dll: a run leaves the package out");
            continue;
        }
        // Requirements our own probe reads; a value it cannot read refuses everywhere.
        std::wstring arch =
            probe::ReadIniString(sub.IniPath, probe::kRequirementsSection, L"Architecture");
        std::wstring minimum =
            probe::ReadIniString(sub.IniPath, probe::kRequirementsSection, L"MinWindowsVersion");
        probe::WindowsVersion parsed;
        // The order matters: a foreign digit is reported once by CheckNumberDigits and not again
        // here. An empty value sets no requirement and is not parsed.
        if (CheckNumberDigits(entry, L"MinWindowsVersion", minimum) &&
            !probe::Trim(minimum).empty() && !probe::ParseVersion(minimum, &parsed))
            Report(L"requirement-bad", entry,
                   L"[SupportRequirements] MinWindowsVersion \"" + minimum +
                       L"\" is not major[.minor[.build]]: our probe refuses on every computer");
        // Each architecture is asked in turn, since a value that suits just one of them is valid
        // even if it is not this computer's.
        if (!probe::Trim(arch).empty() &&
            !probe::ArchitectureAllowed(arch, probe::Architecture::X86) &&
            !probe::ArchitectureAllowed(arch, probe::Architecture::X64) &&
            !probe::ArchitectureAllowed(arch, probe::Architecture::Arm64))
            Report(L"requirement-bad", entry,
                   L"[SupportRequirements] Architecture \"" + arch +
                       L"\" names none of x86, x64, arm64, any: our probe refuses on every "
                       L"computer");

        // A bad requirement above does not stop the package: the probe's own answer decides
        // whether it is taken, and the cases that fail go on to the next subfolder.
        ChildAnswer a = Child(probePath);
        switch (a.Result) {
        case ChildAnswer::Answered:
            break;
        case ChildAnswer::NotLoaded:
            Report(L"probe-not-loaded", entry,
                   L"IsSupported.dll does not load (" + Log::ErrorText(a.Error) +
                       L"): a run leaves the package out");
            continue;
        case ChildAnswer::NoExport:
            Report(L"probe-no-export", entry,
                   L"IsSupported.dll lacks the export IsSupported: a run leaves the package out");
            continue;
        case ChildAnswer::Hung:
            Report(L"probe-hung", entry,
                   L"IsSupported did not answer within " + TimeLimitText() +
                       L": a run ends with 1603 there");
            continue;
        default:
            Report(L"probe-crashed", entry,
                   L"IsSupported ended its process with " + Hex(a.ExitCode) +
                       (a.ExitCode == 3 ? L" (abort: an exception left the library)" : L"") +
                       L": a run ends with 1603 there");
            continue;
        }
        // Zero means no; any other value of the returned byte means yes.
        if (a.Value == 0) {
            Report(L"package-left-out", entry, L"its probe says this computer does not suit it");
            continue;
        }
        Suitable s{};
        ReadPackageRecord(folder_, entry, sub.IniPath, s.Record, &s.Reading);
        suitable.push_back(std::move(s));
    }

    // The records a run keeps, chosen by the catalogue's own rule.
    std::vector<PackageInfo> records;
    // Same order as suitable: kept[i] and launcher below are indexes that must fit both lists.
    for (const Suitable& s : suitable)
        records.push_back(s.Record);
    // npos stands for no launcher until CatalogueSelection names one.
    size_t launcher = std::wstring::npos;
    const std::vector<bool> kept = CatalogueSelection(records, &launcher);
    for (size_t i = 0; i < suitable.size(); ++i) {
        const Suitable& s = suitable[i];
        if (!kept[i]) {
            Report(L"catalogue-full", s.Record.FolderName,
                   DecimalText(static_cast<int>(suitable.size())) +
                       L" suitable packages, the catalogue holds " + DecimalText(MaxPackages) +
                       L": a run leaves this one out and ends with 1603");
            continue;
        }
        CheckPackage(s.Record, s.Reading);
        // The launcher's index is used here without a test, which relies on CatalogueSelection
        // naming one whenever a kept record claims the part.
        if (i != launcher && ClaimsLauncher(s.Record))
            Report(L"launcher-twice", s.Record.FolderName,
                   L"claims the launcher as well as " +
                       std::wstring(suitable[launcher].Record.FolderName) + L", which a run takes");
    }
    if (launcher == std::wstring::npos)
        Report(L"launcher-missing", L"catalogue",
               L"no package is the launcher: a run deploys no launcher and makes no shortcut");
    else
        CheckLauncher(suitable[launcher].Record);
}

// Judges one record a run would keep: cut values, the setup's command, the installed test and the
// launcher entry, in that order. The closing package-taken note is written even after problems, so
// the log shows how each kept package would be handled.
void Check::CheckPackage(const PackageInfo& r, const RecordReading& reading) {
    const std::wstring entry = r.FolderName;
    // A cut key arrives as section/key: InstallInfo/SilentInstallRun is split at the slash and
    // logged as [InstallInfo] SilentInstallRun.
    for (const std::wstring& key : reading.CutKeys)
        Report(L"value-cut", entry,
               L"[" + key.substr(0, key.find(L'/')) + L"] " + key.substr(key.find(L'/') + 1) +
                   L" has " + DecimalText(static_cast<int>(MAX_TEXT_LENGTH)) +
                   L" characters or more and arrives cut");
    const bool launcher = ClaimsLauncher(r);
    std::wstring command = L"deployed by copying";
    if (!launcher) {
        // The value as read from the INI, not r.Command, so the cause can be named even when no
        // command could be built.
        const std::wstring& run = reading.SilentInstallRun;
        std::wstring program, arguments;
        const size_t programEnd = SetupProgramEnd(run);
        // Without a quote find gives npos, the largest size_t, and the comparison is false. A
        // value that begins with a quote has it at 0, before the end of the program's name.
        if (programEnd != std::wstring::npos &&
            run.find(L'"') < programEnd) { // no file name holds one
            Report(L"setup-quoted", entry,
                   L"SilentInstallRun \"" + run +
                       L"\" holds a quote before its \".exe\": the program is the text up to "
                       L"there as written, so a run cannot start it");
        } else if (r.Command[0] && SplitSetupCommand(r.Command, program, arguments)) {
            command = program + arguments;
            if (!FileExists(program))
                Report(L"setup-missing", entry,
                       L"SilentInstallRun names " + program + L", which does not exist");
            else
                CheckSetupProgram(entry, program);
        } else if (SetupProgramEnd(run) == std::wstring::npos) {
            // Reached when no command could be taken from the record; without ".exe" there is no
            // end to the program's name.
            Report(L"setup-no-exe", entry,
                   L"SilentInstallRun \"" + run + L"\" holds no \".exe\": a run cannot start it");
        } else if (reading.CutKeys.empty() ||
                   std::find(reading.CutKeys.begin(), reading.CutKeys.end(),
                             L"InstallInfo/SilentInstallRun") == reading.CutKeys.end()) {
            // The value has its ".exe" and arrived whole, so its length is the cause left. A cut
            // value has had its finding already and gets no second one.
            Report(L"value-too-long", entry,
                   L"the setup's command line does not fit " + DecimalText(PATH_BUFFER_UNITS) +
                       L" units");
        }
    }
    std::wstring test;
    switch (PackageInstalledState(r)) {
    case InstalledState::Installed:
        test = L"installed";
        break;
    case InstalledState::NotInstalled:
        test = L"not installed";
        break;
    case InstalledState::Unusable:
        test = L"unusable";
        Report(L"installed-test-unusable", entry,
               L"Version1RegistryPath \"" + std::wstring(r.Version1RegistryPath) +
                   L"\" and version \"" + r.Version +
                   L"\" make no key or folder to test: a run fails the package");
        break;
    }
    // An unusable path has been reported, and the server package is tested by a folder, so neither
    // has a hive to judge.
    if (test != L"unusable" && wcscmp(r.Name, ServerPackageName) != 0)
        CheckInstalledTestHive(r);
    if (!launcher && !LauncherEntryUsable(r.IniPath))
        Report(L"value-too-long", entry,
               L"its launcher INI entry cannot be built (a value cut or the link longer than " +
                   DecimalText(static_cast<int>(MAX_TEXT_LENGTH)) + L" characters)");
    // Names the place the installed test looks at: a folder for the server package, a key below
    // HKLM for the others.
    const std::wstring where =
        !wcscmp(r.Name, ServerPackageName)
            ? ServerTestFolder(r.Version1RegistryPath)
            : L"HKLM\\" + InstalledTestKey(r.Version1RegistryPath, r.Version);
    Report(L"package-taken", entry,
           L"\"" + std::wstring(r.Name) + L"\" " + r.Version + L", " + command +
               L"; installed test " + where + L": " + test);
}

// Whether Windows starts the setup as a program: a run starts it without a command interpreter.
void Check::CheckSetupProgram(const std::wstring& entry, const std::wstring& program) {
    // Only the first ProgramHeadSize bytes are read, however large the setup is;
    // ProgramImageProblem judges by them.
    std::string head;
    if (!ReadHead(program, DistributionRules::ProgramHeadSize, head)) {
        Report(L"setup-not-program", entry,
               L"SilentInstallRun names " + program + L", which cannot be read (" +
                   Log::ErrorText(GetLastError()) + L"): a run fails the package");
        return;
    }
    const std::wstring why =
        DistributionRules::ProgramImageProblem(head, SetupHelper::Is64BitWindows());
    if (!why.empty())
        Report(L"setup-not-program", entry,
               L"SilentInstallRun names " + program + L", which " + why +
                   L": a run cannot start it and fails the package");
}

// A run tests below HKEY_LOCAL_MACHINE whatever hive the path names.
void Check::CheckInstalledTestHive(const PackageInfo& r) {
    const std::wstring hive = DistributionRules::OtherHive(r.Version1RegistryPath);
    if (hive.empty())
        return;
    Report(L"installed-test-hive", r.FolderName,
           L"Version1RegistryPath \"" + std::wstring(r.Version1RegistryPath) +
               L"\" starts with \"" + hive +
               L"\", not HKEY_LOCAL_MACHINE: a run drops it and tests HKLM\\" +
               InstalledTestKey(r.Version1RegistryPath, r.Version) + L" instead");
}

// The language library reads a setting of a bounded length only and takes a longer one as not
// set at all.
void Check::CheckLanguageSetting(const std::wstring& value) {
    Report(L"language-setting-ignored", L"LangFiles\\Language.ini",
           L"[Language] Name has " + DecimalText(static_cast<int>(value.size())) +
               L" characters; the language library reads at most " +
               DecimalText(static_cast<int>(kMaxLanguageSettingLength)) +
               L" and takes a longer value as not set: the user's Windows language is used");
}

void Check::CheckLauncher(const PackageInfo& r) {
    const std::wstring source = folder_ + r.FolderName + L"\\";
    // Both files are tested, so one package can give two findings. An empty ExecuteName is caught
    // first, since the joined path would then be the folder itself.
    for (const std::wstring& file :
         {std::wstring(r.ExecuteName), std::wstring(UninstallerFileName)})
        if (file.empty() || !FileExists(source + file))
            Report(L"launcher-incomplete", r.FolderName,
                   L"the launcher package lacks " + (file.empty() ? L"its ExecuteName" : file) +
                       L": its deployment fails");
}

std::wstring Check::InFolder(const std::wstring& path) const {
    const std::wstring own = ExecutableFolder();
    return path.compare(0, own.size(), own) == 0 ? folder_ + path.substr(own.size()) : path;
}

void Check::CheckSkins() {
    // A bad PNG library ends this part, so its one finding is not followed by another for each
    // picture.
    if (!CheckLibrary(L"png-library-bad", folder_ + L"pngio.dll", L"pngio.dll",
                      {"ReadPngEx", "FreePngData"}))
        return;
    // The very lists the main window and the restart prompt load their skins from.
    std::vector<std::wstring> skins = Layout::SkinFiles();
    for (std::wstring& f : TfrmWarning::SkinFiles())
        skins.push_back(std::move(f));
    // By reference: each path is rewritten to the checked folder in place, and CheckScaledSkins
    // below relies on that.
    for (std::wstring& path : skins) {
        path = InFolder(path);
        const std::wstring skin =
            path.compare(0, folder_.size(), folder_) == 0 ? path.substr(folder_.size()) : path;
        if (!FileExists(path)) {
            Report(L"skin-missing", skin, L"missing: the window cannot be built");
            continue;
        }
        TBitmap bitmap;
        std::wstring why;
        // Caught for each picture, so one bad file does not keep the rest from being checked.
        try {
            LoadPngFile(path, &bitmap);
        } catch (const Exception& e) {
            why = e.Message();
        }
        if (why.empty() && bitmap.Empty())
            why = L"does not decode as a PNG picture";
        if (!why.empty())
            Report(L"skin-bad", skin, why);
    }
    CheckButtonsOnBackground();
    CheckScaledSkins(skins);
}

// A skin's files for other display scales: a run at that scale passes over one that does not
// decode or is not the 100 % picture's size times its scale, and resamples another instead.
void Check::CheckScaledSkins(const std::vector<std::wstring>& skins) {
    for (const std::wstring& path : skins) {
        int width = 0, height = 0;
        if (!ReadPngSize(path, width, height))
            continue; // the 100 % file is reported above
        for (int percent : SkinScale::SHIPPED_PERCENTS) {
            const std::wstring scaled = SkinScale::ScaledFileName(path, percent);
            // Scaled files are optional: an absent one is no finding.
            if (!FileExists(scaled))
                continue;
            const std::wstring where = scaled.compare(0, folder_.size(), folder_) == 0
                                           ? scaled.substr(folder_.size())
                                           : scaled;
            const std::wstring scale = DecimalText(percent) + L" %";
            TBitmap bitmap;
            try {
                LoadPngFile(scaled, &bitmap);
            } catch (const Exception& e) {
                Report(L"skin-scaled-bad", where,
                       e.Message() + L" A run at " + scale + L" passes it over.");
                continue;
            }
            // A 200x80 picture is expected at 300x120 for 150 %; both sides have to match exactly.
            const int w = SkinScale::SideAtPercent(width, percent);
            const int h = SkinScale::SideAtPercent(height, percent);
            if (bitmap.Width() == w && bitmap.Height() == h)
                continue;
            Report(L"skin-scaled-size", where,
                   DecimalText(bitmap.Width()) + L"x" + DecimalText(bitmap.Height()) + L", not " +
                       DecimalText(w) + L"x" + DecimalText(h) + L" (the 100 % picture, " +
                       DecimalText(width) + L"x" + DecimalText(height) + L", at " + scale +
                       L"): a run at that scale passes it over");
        }
    }
}

// The window takes its background's size and the buttons keep their places: a background too
// small for them leaves Install or Close outside the window.
void Check::CheckButtonsOnBackground() {
    // Relies on the background being the first entry of Layout::SkinFiles.
    const std::wstring background = InFolder(Layout::SkinFiles().front());
    auto sizeOf = [](const std::wstring& path, TBitmap& bitmap) {
        try {
            LoadPngFile(path, &bitmap);
        } catch (const Exception&) {
            return false; // reported above
        }
        return !bitmap.Empty();
    };
    TBitmap back;
    if (!FileExists(background) || !sizeOf(background, back))
        return;
    for (const Layout::Placement& p : Layout::ButtonPlacements()) {
        TBitmap face;
        const std::wstring file = InFolder(p.file);
        if (!FileExists(file) || !sizeOf(file, face))
            continue;
        const int right = p.left + face.Width(), bottom = p.top + face.Height();
        // A button may end exactly at the edge: at left 500 and 100 wide it fits a background 600
        // wide, at 101 wide it does not.
        if (right <= back.Width() && bottom <= back.Height())
            continue;
        Report(L"skin-too-small",
               background.compare(0, folder_.size(), folder_) == 0
                   ? background.substr(folder_.size())
                   : background,
               DecimalText(back.Width()) + L"x" + DecimalText(back.Height()) + L": the button " +
                   file.substr(file.find_last_of(L'\\') + 1) + L" ends at " + DecimalText(right) +
                   L", " + DecimalText(bottom) + L", outside the window");
    }
}

void Check::CheckLanguages() {
    const std::wstring lang = folder_ + L"LangFiles\\";
    // The result is not used: catalogues and the setting are checked even when the library is bad.
    CheckLibrary(L"language-library-bad", lang + L"BrMultiLang.dll", L"LangFiles\\BrMultiLang.dll",
                 {"BrTranslateStr", "BrGetLangName"});
    std::vector<std::wstring> tags;
    WIN32_FIND_DATAW fd;
    UniqueFind find(FindFirstFileW((lang + L"*.mo").c_str(), &fd));
    if (find) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            std::wstring name = fd.cFileName;
            Catalogue catalogue;
            if (!catalogue.LoadFile((lang + name).c_str()))
                Report(L"language-catalogue-bad", L"LangFiles\\" + name,
                       L"does not load as a compiled catalogue: that language shows English");
            // Drops ".mo", so de.mo gives "de". A catalogue that failed to load is listed too, so
            // a setting that names it is not also reported as not shipped.
            tags.push_back(name.substr(0, name.size() - 3));
        } while (FindNextFileW(find.get(), &fd));
    }
    const std::wstring setting = lang + kSettingFile;
    if (FileExists(setting)) {
        CheckEncoding(setting, L"LangFiles\\Language.ini");
        std::wstring value = ReadIniText(setting, L"Language", L"Name");
        if (value.size() > kMaxLanguageSettingLength) {
            CheckLanguageSetting(value);
            // The library ignores so long a value, so whether its language is shipped no longer
            // matters.
            return;
        }
        const std::wstring tag(NormalizeTag(value).view());
        // English needs no catalogue, and an empty setting names no language. Tags match whatever
        // their case, as Windows file names do.
        if (!value.empty() && tag != L"en" &&
            std::none_of(tags.begin(), tags.end(), [&](const std::wstring& t) {
                return CompareStringOrdinal(t.c_str(), -1, tag.c_str(), -1, TRUE) == CSTR_EQUAL;
            }))
            Report(L"language-not-shipped", L"LangFiles\\Language.ini",
                   L"names \"" + value + L"\", for which no catalogue is shipped: English");
    }
}

// Each part runs whatever the ones before it found, so one check lists the findings of all four;
// only the two counters pass between them.
int Check::Run() {
    Log::Write(L"check: distribution folder " + folder_);
    CheckInstaller();
    CheckSkins();
    CheckLanguages();
    CheckPackages();
    const int code = problems_ ? CHECK_PROBLEMS : CHECK_CLEAN;
    Log::Write(L"check: result: " + DecimalText(problems_) + L" problems, " + DecimalText(notes_) +
               L" notes; exit code " + DecimalText(code));
    return code;
}

// Runs in the child on an unhandled exception. The process ends at once with the exception's code,
// such as 0xC0000005, which RunLibraryInChild sees as a crash; the return value only completes the
// signature.
LONG WINAPI EndWithExceptionCode(EXCEPTION_POINTERS* info) {
    TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int RunDistributionCheck(const std::wstring& folder) {
    return Check(folder).Run();
}

// The child's side: arguments are the mode, the library's path and, in mode exports, the names.
// The returned number has to become the process's exit code unchanged, since the parent learns
// nothing else.
int RunProbeChild(const std::vector<std::wstring>& arguments) {
    // No error box and no debugger: a fault ends this process with its exception code.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndWithExceptionCode);
    // A missing argument reads as empty, which also ends the list of names below.
    auto argument = [&](size_t i) { return i < arguments.size() ? arguments[i] : std::wstring(); };
    const std::wstring mode = argument(0);
    const std::wstring library = argument(1);
    HMODULE module = LoadLibraryW(library.c_str());
    if (!module)
        return static_cast<int>(CHILD_NOT_LOADED | (GetLastError() & 0xFFF));
    if (mode == L"exports") {
        unsigned found = 0;
        for (int i = 0; i < MaxExportNames && !argument(2 + i).empty(); ++i) {
            std::wstring w = argument(2 + i);
            std::string name(w.begin(), w.end());
            if (GetProcAddress(module, name.c_str()))
                found |= 1u << i;
        }
        return static_cast<int>(CHILD_EXPORTS | found);
    }
    // The probe's contract: no arguments, __stdcall, one byte back. A byte stays clear of
    // CHILD_ANSWERED's bits, so the OR below loses nothing.
    typedef unsigned char(__stdcall * IsSupportedFn)();
    auto isSupported = reinterpret_cast<IsSupportedFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "IsSupported")));
    if (!isSupported)
        return static_cast<int>(CHILD_NO_EXPORT);
    return static_cast<int>(CHILD_ANSWERED | isSupported());
}

// The parent's side: starts the child, waits for it within the limit and turns its exit code into
// a ChildAnswer. A failed start is an answer too, NotStarted with the Windows error.
ChildAnswer RunLibraryInChild(const std::wstring& exe, const std::wstring& library,
                              const std::vector<std::string>& names, DWORD timeLimitMs) {
    ChildAnswer answer{ChildAnswer::NotStarted};
    // -probe-child has to stand first and be spelt just so, as ParseCommandLine takes it nowhere
    // else. The paths are quoted for their spaces; the names are not, so none may hold a space.
    std::wstring line = L"\"" + exe + L"\" -probe-child " + (names.empty() ? L"call" : L"exports") +
                        L" \"" + library + L"\"";
    for (const std::string& n : names)
        line += L" " + std::wstring(n.begin(), n.end());
    UniqueHandle process = StartHelperProcess(exe, line);
    if (!process) {
        answer.Error = GetLastError();
        return answer;
    }
    // Any result but a finished process counts as hung, a failed wait included.
    if (WaitForSingleObject(process.get(), timeLimitMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        // TerminateProcess only starts the end; the wait gives the child time to let go of the
        // library's file, but no more than 5 seconds.
        WaitForSingleObject(process.get(), 5000);
        answer.Result = ChildAnswer::Hung;
        return answer;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    answer.ExitCode = code;
    switch (code & CHILD_MASK) {
    case CHILD_ANSWERED:
        answer.Result = ChildAnswer::Answered;
        // A probe that returned 1 ended the child with 0x52001, which gives 1 here.
        answer.Value = code & 0xFF;
        break;
    case CHILD_EXPORTS:
        answer.Result = ChildAnswer::Exports;
        answer.Value = code & 0xFF;
        break;
    case CHILD_NOT_LOADED:
        answer.Result = ChildAnswer::NotLoaded;
        // 0x5307E gives back 126, the module not found error.
        answer.Error = code & 0xFFF;
        break;
    case CHILD_NO_EXPORT:
        answer.Result = ChildAnswer::NoExport;
        break;
    // The library ended the child itself, by an exception or by its own exit, so ExitCode is kept
    // for the finding.
    default:
        answer.Result = ChildAnswer::Crashed;
        break;
    }
    return answer;
}
