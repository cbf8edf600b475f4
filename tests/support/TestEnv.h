// Small helpers shared by the test executables.
#pragma once
#include <windows.h>
#include <string>

namespace testenv {

// Wine maps the Unix root to drive Z:.
inline std::wstring FromUnixPath(const char* unix) {
    std::wstring w = L"Z:";
    for (const char* p = unix; *p; ++p)
        w += (*p == '/') ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return w;
}

#ifdef TP_KIT_DIR_UNIX
// The demo distribution folder made by the kit target, with a trailing "\".
inline std::wstring KitDir() {
    return FromUnixPath(TP_KIT_DIR_UNIX) + L"\\";
}
#endif
#ifdef TP_SOURCE_DIR_UNIX
inline std::wstring SourceDir() {
    return FromUnixPath(TP_SOURCE_DIR_UNIX) + L"\\";
}
#endif

inline std::wstring EnvVar(const wchar_t* name) {
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return (n > 0 && n < 1024) ? std::wstring(buf, n) : std::wstring();
}

// "win64" (64-bit Windows) or "win32", as chosen by the test bench.
inline std::wstring PrefixKind() {
    std::wstring k = EnvVar(L"TP_WINE_PREFIX");
    return k.empty() ? L"win64" : k;
}
inline bool On64BitWindows() {
    return PrefixKind() == L"win64";
}

// A name no other test process uses at the same time.
inline std::wstring UniqueName(const wchar_t* stem) {
    return std::wstring(stem) + L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(GetTickCount());
}

} // namespace testenv
