// The usage text, and what the help and the refused command line do with it.
#pragma once
#include "app/CommandLine.h"
#include <string>

// How each shown text is worded: TranslateText, or Untranslated for the log.
using TextTranslator = std::wstring (*)(const std::wstring&);
std::wstring Untranslated(const std::wstring& text);

// Every switch, where the log goes and every exit code, in CRLF lines.
std::wstring UsageText(TextTranslator translate);
// Why the command line was refused (Invalid course), one line.
std::wstring FaultText(const CommandLine& commandLine, TextTranslator translate);

// The help: the usage text on the parent's console, or in a message box when there is none.
// Does nothing else; returns RUN_SUCCEEDED.
int ShowUsage();
// A refused command line: the reason and the usage text on the parent's console (never a
// window) and in the log. Takes no lock and starts nothing; returns RUN_INVALID_COMMAND_LINE.
int RefuseCommandLine(const CommandLine& commandLine);
