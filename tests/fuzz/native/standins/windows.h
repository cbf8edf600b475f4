// The few Windows types, constants and calls that the fuzzed sources name, for a native Linux
// build with 16-bit wchar_t (-fshort-wchar). The calls fail or give nothing (WindowsStandIns.cpp):
// the fuzzed code paths parse memory and never need them.
#pragma once
#include <cstddef>
#include <cstdint>

#define WINAPI
// Success of a Windows call is any non-zero BOOL, so results are tested against zero and not
// compared with TRUE.
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short USHORT;
typedef unsigned short WORD;
// Fixed at 32 bits: the unsigned long that Windows uses here is 64 bits wide on 64-bit Linux.
typedef uint32_t DWORD;
// Signed, and fixed at 32 bits for the same reason as DWORD.
typedef int32_t LONG;
typedef unsigned int UINT;
typedef void* HANDLE;
// A pointer to its own incomplete struct, so the compiler refuses an HWND where an HMODULE is
// wanted. Either still converts to HANDLE, which is a plain void pointer.
typedef struct StandInModule* HMODULE;
// Has no parameters of its own; a caller casts it to the real signature before calling.
typedef void (*FARPROC)();
typedef struct StandInWindow* HWND;

// All bits set, and so not null: a test for null alone does not catch a failed open. The cast also
// keeps it out of constant expressions.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

// The error codes are unsigned like DWORD, so comparing them with GetLastError mixes no signs.
#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_INVALID_DATA 13u
#define ERROR_READ_FAULT 30u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_FILE_TOO_LARGE 223u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_GEN_FAILURE 31u
#define ERROR_PROC_NOT_FOUND 127u
#define ERROR_CALL_NOT_IMPLEMENTED 120u

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 1u
#define FILE_SHARE_WRITE 2u
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
// Each attribute is a bit of its own, combined with | and tested with &: hidden and system
// together are 0x6.
#define FILE_ATTRIBUTE_HIDDEN 0x2u
#define FILE_ATTRIBUTE_SYSTEM 0x4u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_ARCHIVE 0x20u
#define FILE_ATTRIBUTE_NORMAL 0x80u
#define FILE_ATTRIBUTE_NOT_CONTENT_INDEXED 0x2000u
// Has every attribute bit set, so it must be compared for before a bit is tested; otherwise a
// missing file would look like a directory.
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define REPLACEFILE_IGNORE_MERGE_ERRORS 2u
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x800u
#define CP_ACP 0u
#define CP_UTF8 65001u
#define MB_ERR_INVALID_CHARS 8u
#define WC_NO_BEST_FIT_CHARS 0x400u
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_AMD64 9

// Holds the whole 64-bit value alone; code naming the low and high halves does not compile here.
union LARGE_INTEGER {
    int64_t QuadPart;
};

// Cut down to one field, which is the one GetSystemInfo fills.
struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
};

// The fields keep the system's order. With 16-bit units the size is 5 * 4 + 128 * 2 = 276 bytes,
// the value Windows expects in dwOSVersionInfoSize.
struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformId;
    wchar_t szCSDVersion[128];
};

// The system's field order, in which the day of the week comes before the day of the month;
// positional initialisers depend on it.
struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    // The 260 units include the terminating null.
    wchar_t cFileName[MAX_PATH];
};

// Only the address of __ImageBase has a use like the system's: the header is all zeros, and there
// are no further headers to follow from it.
struct IMAGE_DOS_HEADER {
    WORD e_magic;
};

extern "C" {
// C linkage must match between these declarations and the definitions, or the names would not meet
// at link time.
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
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytes, DWORD* written, void* overlapped);
BOOL FlushFileBuffers(HANDLE file);
BOOL DeleteFileW(const wchar_t* name);
DWORD GetFileAttributesW(const wchar_t* name);
BOOL SetFileAttributesW(const wchar_t* name, DWORD attributes);
BOOL ReplaceFileW(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup,
                  DWORD flags, void* exclude, void* reserved);
HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);
HMODULE LoadLibraryW(const wchar_t* name);
HMODULE LoadLibraryExW(const wchar_t* name, HANDLE file, DWORD flags);
BOOL FreeLibrary(HMODULE module);
UINT GetSystemDirectoryW(wchar_t* buffer, UINT size);
// Returns 0 with ERROR_CALL_NOT_IMPLEMENTED for any text, so code built on it takes its failure
// path.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int size, wchar_t* out,
                        int units);
int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* text, int units, char* out,
                        int size, const char* fallback, BOOL* usedFallback);
int _wcsicmp(const wchar_t* a, const wchar_t* b);
BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* file);
BOOL WritePrivateProfileSectionW(const wchar_t* section, const wchar_t* keys, const wchar_t* file);
// Gives an empty list even after StandInIniText; only GetPrivateProfileStringW reads the served
// text.
DWORD GetPrivateProfileSectionNamesW(wchar_t* buffer, DWORD size, const wchar_t* file);
// Served from the text StandInIniText gives (every file name reads it), as the system's INI
// reader does: sections and keys without case, blanks around them and the value ignored, a
// value cut to the buffer (size - 1 units returned).
DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* fallback,
                               wchar_t* buffer, DWORD size, const wchar_t* file);
}

#include <string>
// The INI text every stand-in INI read serves.
void StandInIniText(std::wstring text);
