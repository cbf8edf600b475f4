// A package's description file read into its record, as the catalogue and -check read it: the
// text served to the INI reader is the fuzzer's (UTF-16). Every field ends within its buffer,
// a command is built only from a whole SilentInstallRun and splits back into its program, and
// the catalogue keeps at most its ten records with the launcher among them.
#include <cwchar>
#include <string>
#include <vector>
#include "setup/Catalogue.h"
#include "tests/fuzz/native/FuzzInput.h"

namespace {
bool Ends(const wchar_t* field) {
    for (int i = 0; i < PATH_BUFFER_UNITS; ++i)
        if (!field[i])
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StandInIniText(fuzz::Wide(data, size));
    PackageInfo r = {};
    RecordReading reading;
    ReadPackageRecord(L"C:\\Kit\\", L"Package", L"C:\\Kit\\Package\\BruxSetup.ini", r, &reading);
    for (const wchar_t* field : {r.Name, r.Version, r.ExecuteName, r.Icon, r.Command,
                                 r.LauncherPath, r.FolderName, r.IniPath, r.Version1RegistryPath})
        fuzz::Check(Ends(field));
    const size_t end = SetupProgramEnd(reading.SilentInstallRun);
    fuzz::Check(end == std::wstring::npos || (end >= 4 && end <= reading.SilentInstallRun.size()));
    if (r.Command[0]) {
        // From a whole SilentInstallRun: "/c ", the quoted program below the package folder up
        // to its ".exe", then the rest as written.
        const std::wstring& run = reading.SilentInstallRun;
        for (const std::wstring& key : reading.CutKeys)
            fuzz::Check(key != L"InstallInfo/SilentInstallRun");
        fuzz::Check(end != std::wstring::npos);
        fuzz::Check(std::wstring(r.Command) ==
                    L"/c \"C:\\Kit\\\\Package\\" + run.substr(0, end) + L"\"" + run.substr(end));
    }

    // Twelve records, the input's bytes choosing which claim the launcher.
    std::vector<PackageInfo> found(12, r);
    for (size_t i = 0; i < found.size(); ++i)
        if (i < size && (data[i] & 1))
            std::wcscpy(found[i].Name, LauncherPackageName);
    size_t launcher = std::wstring::npos;
    const std::vector<bool> kept = CatalogueSelection(found, &launcher);
    size_t count = 0;
    for (bool k : kept)
        count += k ? 1 : 0;
    fuzz::Check(kept.size() == found.size() && count <= size_t(MaxPackages));
    if (launcher != std::wstring::npos)
        fuzz::Check(launcher < found.size() && kept[launcher] && ClaimsLauncher(found[launcher]));
    return 0;
}
