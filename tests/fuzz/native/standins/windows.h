// The few Windows types, constants and calls that the fuzzed sources name, for a native Linux
// build with 16-bit wchar_t (-fshort-wchar). The calls fail or give nothing (WindowsStandIns.cpp):
// the fuzzed code paths parse memory and never need them.
#pragma once
#include <cstddef>
#include <cstdint>

#define WINAPI
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short USHORT;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef void* HANDLE;
typedef struct StandInModule* HMODULE;
typedef void (*FARPROC)();

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_INVALID_DATA 13u
#define ERROR_READ_FAULT 30u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_FILE_TOO_LARGE 223u

#define GENERIC_READ 0x80000000u
#define FILE_SHARE_READ 1u
#define OPEN_EXISTING 3u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_AMD64 9

union LARGE_INTEGER {
    int64_t QuadPart;
};

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
};

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformId;
    wchar_t szCSDVersion[128];
};

struct IMAGE_DOS_HEADER {
    WORD e_magic;
};

extern "C" {
void SetLastError(DWORD error);
DWORD GetLastError();
HANDLE CreateFileW(const wchar_t* name, DWORD access, DWORD share, void* security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* read, void* overlapped);
BOOL CloseHandle(HANDLE h);
HMODULE GetModuleHandleW(const wchar_t* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size);
HANDLE GetCurrentProcess();
void GetSystemInfo(SYSTEM_INFO* info);
DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* fallback,
                               wchar_t* buffer, DWORD size, const wchar_t* file);
}
