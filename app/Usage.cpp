/*
 * Builds the text that explains the command line and serves two endings: help that was asked for,
 * and a command line that was refused. One builder lays the text out and takes the wording
 * function as a parameter, so the translated screen text and the untranslated log text share a
 * single layout. The help tries the parent's console first and falls back to a message box. The
 * refusal starts the log, writes the reason and the usage there line by line, and then tries the
 * console. Both hand an exit code back to their caller.
 */
#include "app/Usage.h"

#include "app/ParentConsole.h"
#include "app/RunLog.h"
#include "lang/BrMultiLangDll.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "platform/TApplication.h"
#include "setup/ExitCodes.h"
#include <windows.h>

namespace {
struct ExitCodeLine {
    int Code;
    const wchar_t* Meaning;
};

// Printed in this order. Meaning is also the text handed to the translator, so rewording it here
// changes what the translator is asked for.
const ExitCodeLine RunExitCodes[] = {
    {RUN_SUCCEEDED, L"The packages are installed (the window always ends with 0)."},
    {RUN_RESTART_REQUIRED, L"The packages are installed; a restart is needed."},
    {RUN_CANCELLED, L"The run was stopped before its end."},
    {RUN_FAILED, L"A package failed, or the distribution could not be installed whole."},
    {RUN_ALREADY_RUNNING, L"Another installation is in progress: try again later."},
    {RUN_INVALID_COMMAND_LINE, L"The command line is not valid."},
};

const ExitCodeLine CheckExitCodes[] = {
    {CHECK_CLEAN, L"Nothing a run would trip on."},
    {CHECK_PROBLEMS, L"Problems found, or the folder does not exist (see the log)."},
};

const wchar_t* const Indent = L"    ";
const wchar_t* const Eol = L"\r\n";

// Puts a dash before each name and two spaces between them: the names a and b give "-a  -b", and a
// count of 0 gives an empty line.
std::wstring Spellings(const wchar_t* const* names, size_t count) {
    std::wstring line;
    for (size_t i = 0; i < count; ++i)
        line += (i ? L"  -" : L"-") + std::wstring(names[i]);
    return line;
}

std::wstring ExitCodeLines(const ExitCodeLine* lines, size_t count, TextTranslator translate) {
    std::wstring text;
    for (size_t i = 0; i < count; ++i) {
        std::wstring code = std::to_wstring(lines[i].Code);
        // Pads the number to a six-character column so the meanings line up: 0 becomes "0" and
        // five spaces. A longer number would be cut to six characters.
        code.resize(6, L' ');
        text += Indent + code + translate(lines[i].Meaning) + Eol;
    }
    return text;
}

std::wstring ProgramName() {
    const std::wstring path = ModuleFileName();
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    return path.substr(path.find_last_of(L'\\') + 1);
}

// The folder the log goes to without -log, and its name's pattern.
std::wstring DefaultLogPattern() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Only the folder is taken from the default name; the pattern is a literal and does not follow
    // a change to the naming in Log.
    return ExtractFilePath(Log::DefaultFileName(now)) +
           L"Tidepoint Setup <yyyy-mm-dd hh-mm-ss>.log";
}
} // namespace

std::wstring Untranslated(const std::wstring& text) {
    return text;
}

std::wstring UsageText(TextTranslator translate) {
    const std::wstring program = ProgramName();
    std::wstring text =
        translate(L"Usage:") + L" " + program + L" " + translate(L"[switch ...]") + Eol + Eol;
    // Appends to text by reference, so entries appear in call order. The switches stay as typed;
    // only the meaning is translated.
    auto entry = [&](const std::wstring& switches, const wchar_t* meaning) {
        text += switches + Eol + Indent + translate(meaning) + Eol;
    };
    entry(program, L"Shows the window; Install installs the packages.");
    entry(Spellings(SilentSwitchNames, SilentSwitchCount),
          L"Installs without a window, a message or a restart, then ends.");
    entry(L"-check [folder]  -check=<folder>",
          L"Checks a folder (the installer's own without one); installs nothing.");
    entry(L"-log <file>  -log=<file>", L"Writes the log to this file (with any other switch).");
    entry(Spellings(HelpSwitchNames, HelpSwitchCount) + L"  --help", L"Shows this text.");
    text += translate(L"Each switch may begin with - or /, in any case, anywhere on the line.") +
            Eol + Eol;
    text += translate(L"Without -log the log goes to:") + Eol + Indent + DefaultLogPattern() + Eol +
            Eol;
    text += translate(L"Exit codes:") + Eol +
            ExitCodeLines(RunExitCodes, sizeof RunExitCodes / sizeof RunExitCodes[0], translate);
    text +=
        translate(L"Exit codes of -check:") + Eol +
        ExitCodeLines(CheckExitCodes, sizeof CheckExitCodes / sizeof CheckExitCodes[0], translate);
    return text;
}

std::wstring FaultText(const CommandLine& commandLine, TextTranslator translate) {
    switch (commandLine.Fault) {
    case CommandLine::FaultKind::UnknownSwitch:
        return translate(L"Unknown switch:") + L" " + commandLine.FaultArgument;
    case CommandLine::FaultKind::MissingValue:
        return translate(L"This switch needs a value:") + L" " + commandLine.FaultArgument;
    case CommandLine::FaultKind::None:
        break;
    }
    return std::wstring();
}

int ShowUsage() {
    const std::wstring text = UsageText(TranslateText);
    if (!WriteToParentConsole(text))
        MessageBoxW(nullptr, text.c_str(), Application->Title().c_str(),
                    MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return RUN_SUCCEEDED;
}

int RefuseCommandLine(const CommandLine& commandLine) {
    StartRunLog(commandLine.LogFile);
    Log::Write(L"command line refused: " + FaultText(commandLine, Untranslated));
    const std::wstring usage = UsageText(Untranslated);
    // Splits at CRLF and skips blank lines. For "a", two line ends and "b", start goes 0, 3, 5, 8:
    // "a" is logged, the empty line at 3 is not, "b" is, and 8 ends the loop.
    for (size_t start = 0; start < usage.size();) {
        size_t end = usage.find(Eol, start);
        if (end == std::wstring::npos)
            end = usage.size();
        if (end > start)
            Log::Write(L"usage: " + usage.substr(start, end - start));
        start = end + 2;
    }
    // The result is ignored: without a console the reason stays in the log alone.
    WriteToParentConsole(FaultText(commandLine, TranslateText) + Eol + Eol +
                         UsageText(TranslateText));
    Log::Write(L"exit code " + std::to_wstring(RUN_INVALID_COMMAND_LINE));
    return RUN_INVALID_COMMAND_LINE;
}
