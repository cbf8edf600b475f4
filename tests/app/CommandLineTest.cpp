// The command line: every spelling of the courses, switch positions, case, values given in
// either form or missing, arguments that are not switches, the probe child's own line.
#include "app/CommandLine.h"
#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"

namespace {
using Course = CommandLine::CourseKind;
using Fault = CommandLine::FaultKind;

// One command line and the whole result it must give. The later members have defaults, so a row
// stops at the last value that matters: {L"setup.exe -s", Course::Silent} also demands no log
// file, no check folder and no fault.
struct Expected {
    // The full line as the process receives it, program name first; null stands for having no line
    // at all.
    const wchar_t* line;
    Course course;
    // The name as it must come out of the parser: quotes removed, but not made absolute or tidied.
    std::wstring log = L"";
    std::wstring check = L"";
    Fault fault = Fault::None;
    // The refused argument in the user's own spelling, with its case, its leading sign and a
    // trailing "=" kept, as in "/LOG=".
    std::wstring faultArgument = L"";
};

// Turns a course into a word so that a failed comparison prints "Silent" against "Check" and not
// two bare numbers. A new course needs a case here, or its failures read "?".
std::string Name(Course c) {
    switch (c) {
    case Course::Interactive:
        return "Interactive";
    case Course::Silent:
        return "Silent";
    case Course::Check:
        return "Check";
    case Course::Help:
        return "Help";
    case Course::Invalid:
        return "Invalid";
    case Course::ProbeChild:
        return "ProbeChild";
    case Course::LibraryFailureMessage:
        return "LibraryFailureMessage";
    }
    return "?";
}

// Parses one line and compares each result field, including those the row left at their defaults,
// so a switch that wrongly fills another field fails too. The checks are non-fatal: one wrong
// field does not hide the others, nor the rows after it.
void ExpectParsed(const Expected& e) {
    // Names the line in each failure message, as the rows of a table share the same checks; a null
    // line gets a text of its own instead of being converted.
    SCOPED_TRACE(e.line ? testenv::Narrow(e.line) : std::string("(no line)"));
    const CommandLine c = ParseCommandLine(e.line);
    EXPECT_EQ(Name(c.Course), Name(e.course));
    EXPECT_EQ(c.LogFile, e.log);
    EXPECT_EQ(c.CheckFolder, e.check);
    // Compared as integers, which the test library can print whatever kind of enumeration this is.
    EXPECT_EQ(static_cast<int>(c.Fault), static_cast<int>(e.fault));
    EXPECT_EQ(c.FaultArgument, e.faultArgument);
    // Only the internal courses may fill this list. Their lines therefore cannot go through this
    // helper and have a loop of their own further down.
    EXPECT_TRUE(c.InternalArguments.empty());
}
} // namespace

TEST(CommandLine, SilentInEverySpellingCaseAndPlace) {
    // The rows pair "-" with "/" and lower with upper case. In "setup.exe one two -s three" the
    // plain words neither end the search nor count as errors, so the switch in the middle still
    // gives Silent.
    const Expected cases[] = {
        {L"setup.exe", Course::Interactive},
        {L"setup.exe -s", Course::Silent},
        {L"setup.exe -S", Course::Silent},
        {L"setup.exe /s", Course::Silent},
        {L"setup.exe /S", Course::Silent},
        {L"setup.exe /quiet", Course::Silent},
        {L"setup.exe -QUIET", Course::Silent},
        {L"setup.exe /qn", Course::Silent},
        {L"setup.exe -QN", Course::Silent},
        {L"setup.exe /Silent", Course::Silent},
        {L"setup.exe -silent", Course::Silent},
        {L"setup.exe /verysilent", Course::Silent},
        {L"setup.exe -VerySilent", Course::Silent},
        {L"\"C:\\My Kit\\setup.exe\" kit /quiet", Course::Silent},
        {L"setup.exe one two -s three", Course::Silent},
        {L"setup.exe -s /quiet /qn", Course::Silent},
        // Arguments that are not switches are ignored.
        {L"setup.exe s", Course::Interactive},
        {L"setup.exe quiet", Course::Interactive},
        {L"setup.exe \\s", Course::Interactive},
        {L"setup.exe \"\" x", Course::Interactive},
        // The program's own name is never a switch.
        {L"-s", Course::Interactive},
        {L"-log C:\\a.log", Course::Interactive},
    };
    for (const Expected& e : cases)
        ExpectParsed(e);
}

TEST(CommandLine, LogFileInEitherFormAnywhere) {
    // A value is either the next argument or what follows the first "=": "-log=a=b.log" gives
    // "a=b.log". The next argument is used up as the value, yet parsing goes on behind it, so
    // "-log x.log -s" is both logged and silent.
    const Expected cases[] = {
        {L"setup.exe -log C:\\logs\\run.log", Course::Interactive, L"C:\\logs\\run.log"},
        {L"setup.exe /log C:\\a.log", Course::Interactive, L"C:\\a.log"},
        {L"setup.exe -log=C:\\a.log", Course::Interactive, L"C:\\a.log"},
        {L"setup.exe /log=C:\\a.log", Course::Interactive, L"C:\\a.log"},
        {L"setup.exe -LOG C:\\a.log", Course::Interactive, L"C:\\a.log"},
        {L"setup.exe /Log=x.log", Course::Interactive, L"x.log"},
        {L"setup.exe /qn /log=x.log", Course::Silent, L"x.log"},
        {L"setup.exe -log x.log -s", Course::Silent, L"x.log"},
        {L"setup.exe -s -log \"C:\\my logs\\run.log\"", Course::Silent, L"C:\\my logs\\run.log"},
        {L"setup.exe -log \"C:\\my logs\\run.log\" /quiet", Course::Silent,
         L"C:\\my logs\\run.log"},
        {L"setup.exe \"/log=C:\\my logs\\run.log\"", Course::Interactive, L"C:\\my logs\\run.log"},
        // A relative name is kept as given; the log takes it from the current folder.
        {L"setup.exe -log run.log", Course::Interactive, L"run.log"},
        {L"setup.exe -log sub\\..\\run.log", Course::Interactive, L"sub\\..\\run.log"},
        {L"setup.exe -log=a=b.log", Course::Interactive, L"a=b.log"},
        // The first of two counts.
        {L"setup.exe -log a.log -log b.log", Course::Interactive, L"a.log"},
        // A word alone is no switch, so what follows it is no log file.
        {L"setup.exe log C:\\a.log", Course::Interactive},
    };
    for (const Expected& e : cases)
        ExpectParsed(e);
}

TEST(CommandLine, HelpInEverySpelling) {
    // Help wins over Silent and Check wherever it stands. In "-check -?" the second argument must
    // be read as a switch and not as the folder to check. A log file named beside it is still
    // reported.
    const Expected cases[] = {
        {L"setup.exe /?", Course::Help},
        {L"setup.exe -?", Course::Help},
        {L"setup.exe /h", Course::Help},
        {L"setup.exe -H", Course::Help},
        {L"setup.exe /help", Course::Help},
        {L"setup.exe -HELP", Course::Help},
        {L"setup.exe --help", Course::Help},
        {L"setup.exe --Help", Course::Help},
        {L"setup.exe -s /?", Course::Help},
        {L"setup.exe kit -h", Course::Help},
        {L"setup.exe -check -?", Course::Help},
        {L"setup.exe /? -log x.log", Course::Help, L"x.log"},
    };
    for (const Expected& e : cases)
        ExpectParsed(e);
}

// Each row must give Invalid together with the kind of fault and the argument to blame, since
// Invalid alone would not tell a misspelt switch from a forgotten value.
TEST(CommandLine, WrongSwitchesAndMissingValuesAreRefused) {
    const Fault unknown = Fault::UnknownSwitch, missing = Fault::MissingValue;
    // Switches match whole: "-si" and a quoted "-s " with its blank are unknown, and so is "/s=1",
    // as that switch takes no value. Two dashes are accepted for "--help" but not for "--s". In
    // "-log -s" the second argument is not taken as a file name, so the line is refused for its
    // missing value instead of running silently.
    const Expected cases[] = {
        {L"setup.exe /bogus", Course::Invalid, L"", L"", unknown, L"/bogus"},
        {L"setup.exe -x", Course::Invalid, L"", L"", unknown, L"-x"},
        {L"setup.exe --s", Course::Invalid, L"", L"", unknown, L"--s"},
        {L"setup.exe --quiet", Course::Invalid, L"", L"", unknown, L"--quiet"},
        {L"setup.exe \"-s \"", Course::Invalid, L"", L"", unknown, L"-s "},
        {L"setup.exe -si", Course::Invalid, L"", L"", unknown, L"-si"},
        {L"setup.exe /s=1", Course::Invalid, L"", L"", unknown, L"/s=1"},
        {L"setup.exe -help=yes", Course::Invalid, L"", L"", unknown, L"-help=yes"},
        {L"setup.exe -logfile C:\\a.log", Course::Invalid, L"", L"", unknown, L"-logfile"},
        {L"setup.exe -", Course::Invalid, L"", L"", unknown, L"-"},
        {L"setup.exe /", Course::Invalid, L"", L"", unknown, L"/"},
        {L"setup.exe --", Course::Invalid, L"", L"", unknown, L"--"},
        // The internal switch counts only as the first argument, exactly so.
        {L"setup.exe -s -probe-child call x.dll", Course::Invalid, L"", L"", unknown,
         L"-probe-child"},
        {L"setup.exe -PROBE-CHILD call x.dll", Course::Invalid, L"", L"", unknown, L"-PROBE-CHILD"},
        // A wrong switch outweighs every right one, the help's included; the first is named.
        {L"setup.exe -s /bogus", Course::Invalid, L"", L"", unknown, L"/bogus"},
        {L"setup.exe /? /bogus", Course::Invalid, L"", L"", unknown, L"/bogus"},
        {L"setup.exe /bogus -check", Course::Invalid, L"", L"", unknown, L"/bogus"},
        {L"setup.exe /one /two", Course::Invalid, L"", L"", unknown, L"/one"},
        // Its log file still counts, before or after it.
        {L"setup.exe /qn /log=x.log /bogus", Course::Invalid, L"x.log", L"", unknown, L"/bogus"},
        {L"setup.exe /bogus -log x.log", Course::Invalid, L"x.log", L"", unknown, L"/bogus"},
        // Values missing: at the end, before another switch, empty after "=", empty quotes.
        {L"setup.exe -log", Course::Invalid, L"", L"", missing, L"-log"},
        {L"setup.exe -s -log", Course::Invalid, L"", L"", missing, L"-log"},
        {L"setup.exe -log -s", Course::Invalid, L"", L"", missing, L"-log"},
        {L"setup.exe /log /qn", Course::Invalid, L"", L"", missing, L"/log"},
        {L"setup.exe -log=", Course::Invalid, L"", L"", missing, L"-log="},
        {L"setup.exe /LOG=", Course::Invalid, L"", L"", missing, L"/LOG="},
        {L"setup.exe -log \"\"", Course::Invalid, L"", L"", missing, L"-log"},
        {L"setup.exe -check=", Course::Invalid, L"", L"", missing, L"-check="},
    };
    for (const Expected& e : cases)
        ExpectParsed(e);
}

TEST(CommandLine, CheckWithAndWithoutItsFolder) {
    // Unlike the log file, the folder is optional: a bare "-check" is valid, also with another
    // switch behind it, while "-check=" announces a value and is refused in the table above. Of
    // "C:\a C:\b" only the first is the folder; the second is a plain word and ignored. The quoted
    // folder ends in a backslash right before the closing quote: that quote must still close the
    // argument, and the backslash stays in the result.
    const Expected cases[] = {
        {L"setup.exe -check", Course::Check},
        {L"setup.exe /CHECK", Course::Check},
        {L"setup.exe -check C:\\kits\\B", Course::Check, L"", L"C:\\kits\\B"},
        {L"setup.exe -check ..\\B", Course::Check, L"", L"..\\B"},
        {L"setup.exe /check=C:\\kits\\B", Course::Check, L"", L"C:\\kits\\B"},
        {L"setup.exe -check \"C:\\my kits\\B\\\"", Course::Check, L"", L"C:\\my kits\\B\\"},
        {L"setup.exe -check -log c.log", Course::Check, L"c.log"},
        {L"setup.exe -log c.log -check D:\\k", Course::Check, L"c.log", L"D:\\k"},
        {L"setup.exe -check D:\\k /log=c.log", Course::Check, L"c.log", L"D:\\k"},
        {L"setup.exe kit -check", Course::Check},
        {L"setup.exe -check C:\\a C:\\b", Course::Check, L"", L"C:\\a"},
        {L"setup.exe -check C:\\a -check C:\\b", Course::Check, L"", L"C:\\a"},
        // The check shows no window either way.
        {L"setup.exe -s -check", Course::Check},
    };
    for (const Expected& e : cases)
        ExpectParsed(e);
}

TEST(CommandLine, InternalCoursesKeepTheirArguments) {
    struct Case {
        const wchar_t* line;
        Course course;
        // What follows the internal switch, in order and split into arguments, with the quotes
        // gone: "-s step" stays one argument.
        std::vector<std::wstring> arguments;
    } cases[] = {
        {L"setup.exe -probe-child call \"C:\\My Kit\\Viewer\\IsSupported.dll\"",
         Course::ProbeChild,
         {L"call", L"C:\\My Kit\\Viewer\\IsSupported.dll"}},
        {L"setup.exe -probe-child exports \"C:\\k\\pngio.dll\" ReadPngEx FreePngData",
         Course::ProbeChild,
         {L"exports", L"C:\\k\\pngio.dll", L"ReadPngEx", L"FreePngData"}},
        // Their arguments are their own, never the installer's switches.
        {L"setup.exe -probe-child call /bogus -log",
         Course::ProbeChild,
         {L"call", L"/bogus", L"-log"}},
        {L"setup.exe -probe-child", Course::ProbeChild, {}},
        {L"setup.exe -library-failed hung \"IsSupported\" \"C:\\k\\V\\IsSupported.dll\"",
         Course::LibraryFailureMessage,
         {L"hung", L"IsSupported", L"C:\\k\\V\\IsSupported.dll"}},
        {L"setup.exe -library-failed crashed \"-s step\" /x.dll",
         Course::LibraryFailureMessage,
         {L"crashed", L"-s step", L"/x.dll"}},
    };
    // Does the work of ExpectParsed for lines whose InternalArguments may be filled.
    for (const Case& c : cases) {
        SCOPED_TRACE(testenv::Narrow(c.line));
        const CommandLine parsed = ParseCommandLine(c.line);
        EXPECT_EQ(Name(parsed.Course), Name(c.course));
        EXPECT_EQ(parsed.InternalArguments, c.arguments);
        // In "call /bogus -log" an ordinary line would be refused for the unknown switch; here
        // both words are only data, so no fault may be reported.
        EXPECT_EQ(static_cast<int>(parsed.Fault), static_cast<int>(Fault::None));
        EXPECT_EQ(parsed.LogFile, L"");
    }
}

TEST(CommandLine, NoLineIsTheInteractiveCourse) {
    // A null line must give the same result as "setup.exe" alone, with the remaining fields at
    // their empty defaults.
    ExpectParsed({nullptr, Course::Interactive});
}
