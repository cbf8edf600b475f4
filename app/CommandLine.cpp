/*
 * Turns the raw command line into a CommandLine struct in one pass from left to right. Parser
 * splits the line into arguments, tries the internal switches on the first one, then hands each
 * switch to Take, which may use up the next argument as its value. Flags and the first fault are
 * gathered on the way, and the course is chosen only at the end, so the order of the switches does
 * not decide it.
 */
#include "app/CommandLine.h"

#include "app/LibraryFailureMessage.h"
#include "platform/SysUtils.h"
#include <windows.h>

// The header's extern declarations give these const arrays external linkage; without that include
// they would be private to this file.
const wchar_t* const SilentSwitchNames[] = {L"s", L"quiet", L"qn", L"silent", L"verysilent"};
const size_t SilentSwitchCount = sizeof SilentSwitchNames / sizeof SilentSwitchNames[0];
const wchar_t* const HelpSwitchNames[] = {L"?", L"h", L"help"};
const size_t HelpSwitchCount = sizeof HelpSwitchNames / sizeof HelpSwitchNames[0];

namespace {
const wchar_t* const ProbeChildSwitch = L"-probe-child";

bool IsSwitch(const std::wstring& argument) {
    return !argument.empty() && (argument[0] == L'-' || argument[0] == L'/');
}

// Ordinal and case-blind, so the user's locale cannot change which switches match.
bool SameName(const std::wstring& a, const wchar_t* b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}

bool OneOf(const std::wstring& name, const wchar_t* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (SameName(name, names[i]))
            return true;
    return false;
}

class Parser {
public:
    explicit Parser(const wchar_t* line) {
        const int count = line ? ParamCountOf(line) : 0;
        // Parameter 0 is the program's name, so args_[0] is parameter 1.
        for (int i = 1; i <= count; ++i)
            args_.push_back(ParamStrOf(line, i));
    }

    CommandLine Parse() {
        // The internal courses, only as the first argument, exactly so.
        const struct {
            const wchar_t* Switch;
            CommandLine::CourseKind Course;
        } internal[] = {{ProbeChildSwitch, CommandLine::CourseKind::ProbeChild},
                        {LibraryFailureSwitch, CommandLine::CourseKind::LibraryFailureMessage}};
        for (const auto& i : internal)
            if (!args_.empty() && args_[0] == i.Switch) {
                // Returned at once: what follows is the child's data and must not be judged as
                // switches.
                result_.Course = i.Course;
                result_.InternalArguments.assign(args_.begin() + 1, args_.end());
                return result_;
            }
        for (next_ = 0; next_ < args_.size();) {
            // Moved on before Take, so FollowingValue finds the argument after this switch.
            const std::wstring& argument = args_[next_++];
            if (IsSwitch(argument))
                Take(argument);
        }
        using Course = CommandLine::CourseKind;
        // A fault outranks help, help outranks check, and check outranks silent: "-s -check" gives
        // Check.
        if (result_.Fault != CommandLine::FaultKind::None)
            result_.Course = Course::Invalid;
        else if (help_)
            result_.Course = Course::Help;
        else if (check_)
            result_.Course = Course::Check;
        else if (silent_)
            result_.Course = Course::Silent;
        return result_;
    }

private:
    void Take(const std::wstring& argument) {
        // "--help" is the one spelling with two dashes.
        if (argument.size() > 2 && argument.compare(0, 2, L"--") == 0) {
            if (SameName(argument.substr(2), L"help"))
                help_ = true;
            else
                Fault(CommandLine::FaultKind::UnknownSwitch, argument);
            return;
        }
        // "-log=a.txt" has its "=" at 4: the name is the 3 characters from 1, the value starts at
        // 5.
        const size_t equals = argument.find(L'=');
        const std::wstring name =
            argument.substr(1, equals == std::wstring::npos ? equals : equals - 1);
        const bool inlineValue = equals != std::wstring::npos;
        const std::wstring value = inlineValue ? argument.substr(equals + 1) : std::wstring();
        if (SameName(name, L"log")) {
            // "-log -s" is a missing value, since -s is a switch; a file name starting with "-" or
            // "/" has to follow "=".
            std::wstring file = inlineValue ? value : FollowingValue();
            if (file.empty())
                Fault(CommandLine::FaultKind::MissingValue, argument);
            else if (result_.LogFile.empty())
                result_.LogFile = file;
        } else if (SameName(name, L"check")) {
            // The folder is optional, but "-check=" names none.
            std::wstring folder = inlineValue ? value : FollowingValue();
            if (inlineValue && folder.empty())
                Fault(CommandLine::FaultKind::MissingValue, argument);
            else if (!check_)
                result_.CheckFolder = folder;
            // Set after the test above, so the first -check settles the folder even when it named
            // none.
            check_ = true;
        } else if (!inlineValue && OneOf(name, SilentSwitchNames, SilentSwitchCount)) {
            // Reached only without "=": "-s=1" falls through to the unknown switch.
            silent_ = true;
        } else if (!inlineValue && OneOf(name, HelpSwitchNames, HelpSwitchCount)) {
            help_ = true;
        } else {
            Fault(CommandLine::FaultKind::UnknownSwitch, argument);
        }
    }

    // The next argument when it is a value, not a switch; it is then used up.
    std::wstring FollowingValue() {
        if (next_ >= args_.size() || IsSwitch(args_[next_]))
            return std::wstring();
        return args_[next_++];
    }

    void Fault(CommandLine::FaultKind kind, const std::wstring& argument) {
        if (result_.Fault != CommandLine::FaultKind::None)
            return;
        result_.Fault = kind;
        result_.FaultArgument = argument;
    }

    std::vector<std::wstring> args_;
    size_t next_ = 0;
    bool silent_ = false, help_ = false, check_ = false;
    CommandLine result_;
};
} // namespace

CommandLine ParseCommandLine(const wchar_t* line) {
    return Parser(line).Parse();
}
