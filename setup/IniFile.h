// INI access of the setup engine: reads into 520-unit buffers, Unicode-safe writes.
#pragma once
#include <string>
#include <vector>
#include "platform/StepResult.h"

// Reads a value (default ""). Returns false when the value filled the buffer and so may be cut.
bool ReadIniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                  std::wstring& value);

// The value, or "" when it is missing; a cut value is returned cut.
std::wstring ReadIniText(const std::wstring& file, const wchar_t* section, const wchar_t* key);

// Creates a missing file empty with a UTF-16LE byte-order mark, so the system's INI writer keeps
// it Unicode. An existing file is left as it is.
void EnsureUnicodeIniFile(const std::wstring& file);

// True when the text converts to the ANSI code page and back unchanged.
bool RepresentableInAnsi(const std::wstring& text);

// How an INI file's bytes are encoded, by their byte-order mark; without one, ANSI.
enum class IniEncoding { Utf16Le, Utf16Be, Utf8, Ansi };
IniEncoding IniFileEncoding(const std::string& bytes);

// The text of an INI file's bytes, without the mark, read as what its mark says (ANSI: the ANSI
// code page). False for UTF-16 of an odd number of bytes or UTF-8 that is not UTF-8 throughout.
bool DecodeIniText(const std::string& bytes, std::wstring& text);

// Rewrites a file that is not UTF-16LE (ANSI, UTF-8 or UTF-16BE with their marks) as UTF-16LE
// with a mark, its text kept whole; the new file replaces the old one keeping its attributes
// and security. A UTF-16LE file is left as it is. False when the file could not be read, decoded
// or replaced; it is then unchanged.
bool ConvertIniFileToUnicode(const std::wstring& file);

// Writes one key, creating the file as Unicode first when it is missing. An existing ANSI file
// is converted to Unicode first when a text to write does not fit its code page; one marked
// UTF-8 or UTF-16BE always is.
bool WriteIniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                   const std::wstring& value);

// WriteIniValue as a step of the run: when it fails, the result names the file, the section and
// the key with the Windows error.
StepResult WriteIniStep(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                        const std::wstring& value);

// One key of WriteIniKeys and its value.
struct IniKey {
    const wchar_t* key;
    std::wstring value;
};

// True when the file holds a section of that name (compared as the system's INI functions do:
// without case, surrounding blanks ignored).
bool IniHasSection(const std::wstring& file, const wchar_t* section);

// The keys as a new section, written in one go (one rewrite of the file), the file left as
// WriteIniValue key after key would leave it. False when they were not written: the file holds
// the section already, a key cannot go into one block (none, twice, or with "=" or a line
// break), or the write failed.
bool WriteNewIniSection(const std::wstring& file, const wchar_t* section,
                        const std::vector<IniKey>& keys);

// WriteIniStep for each key into one section, in their order, each written even after one
// failed; the file ends as those writes would leave it. A section the file does not hold yet is
// written in one go (WriteNewIniSection). The result of each key, in the same order.
std::vector<StepResult> WriteIniKeys(const std::wstring& file, const wchar_t* section,
                                     const std::vector<IniKey>& keys);
