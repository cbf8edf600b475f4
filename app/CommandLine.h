// The installer's command line, read once before anything else runs: every other part asks the
// struct, none reads the command line itself.
#pragma once
#include <string>
#include <vector>

struct CommandLine {
    enum class CourseKind {
        Interactive,
        Silent,
        Check,
        Help,
        // A switch that is not ours, or one without its value.
        Invalid,
        // Internal: the process in which the distribution check runs one library.
        ProbeChild,
        // Internal: the process that shows the word on a library that ended the installer.
        LibraryFailureMessage,
    };
    enum class FaultKind { None, UnknownSwitch, MissingValue };

    CourseKind Course = CourseKind::Interactive;
    // As given (a relative name is taken from the current folder); empty: the default place.
    std::wstring LogFile;
    // The folder after -check, as given; empty: the installer's own.
    std::wstring CheckFolder;
    // Invalid: the first fault and the argument it lies in.
    FaultKind Fault = FaultKind::None;
    std::wstring FaultArgument;
    // ProbeChild, LibraryFailureMessage: the arguments after the internal switch.
    std::vector<std::wstring> InternalArguments;
};

// A whole command line, the program's name first. Switches begin with "-" or "/", any case,
// anywhere; "-log" and "-check" take their value as the next argument or after "=". Arguments
// that are not switches are ignored. A second -log or -check folder is ignored too.
CommandLine ParseCommandLine(const wchar_t* line);

// The spellings of each switch, without the leading "-" or "/", for the usage text.
extern const wchar_t* const SilentSwitchNames[];
extern const size_t SilentSwitchCount;
extern const wchar_t* const HelpSwitchNames[];
extern const size_t HelpSwitchCount;
