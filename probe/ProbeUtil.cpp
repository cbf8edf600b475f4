/*
 * Reads INI values into a growing Text, trims them, and finds the folder of the module this code
 * is linked into.
 */
#include "probe/ProbeUtil.h"

// Placed by the linker at the module's base address, which is also its HMODULE, so a DLL finds its
// own folder and not the program's.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace probe {

bool ReadIniString(const wchar_t* file, const wchar_t* section, const wchar_t* key, Text* out) {
    // The room grows 256, 1024, 4096, 16384, 65536 units; a 255-character value fills the first
    // and is read again.
    for (size_t room = 256;; room *= 4) {
        wchar_t* buf = out->Room(room);
        if (!buf)
            return false;
        DWORD n = GetPrivateProfileStringW(section, key, L"", buf, static_cast<DWORD>(room), file);
        // A value that filled the buffer may have been cut: read again with more room.
        if (n + 1 < room) {
            out->SetSize(n);
            return true;
        }
        if (room >= 65536) {
            out->SetSize(0);
            return true;
        }
    }
}

std::wstring_view Trim(std::wstring_view s) {
    size_t b = s.find_first_not_of(L" \t");
    if (b == std::wstring_view::npos)
        return std::wstring_view();
    size_t e = s.find_last_not_of(L" \t");
    return s.substr(b, e - b + 1);
}

Text OwnFolder() {
    return dllrt::ModuleFolderText(reinterpret_cast<HMODULE>(&__ImageBase));
}

} // namespace probe
