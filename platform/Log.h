// The run log: one UTF-8 file of CRLF lines "yyyy-mm-dd hh:mm:ss.mmm [ui] message".
// Each line is written whole under a lock and handed to the system at once, so a crash or a
// killed process leaves every line up to it. Nothing here ever fails its caller or shows
// anything: without an open file every call does nothing.
#pragma once
#include <windows.h>
#include <string>

class Log {
public:
    // Opens the named file (a relative name taken from the current folder), or DefaultFileName()
    // when the name is empty. When the named file cannot be opened, the default one is opened
    // instead and says so. The calling thread becomes the "ui" thread of the log. False when no
    // file could be opened.
    static bool Start(const std::wstring& fileName);
    // Creates (or empties) this file; the calling thread becomes the "ui" thread. Closes the
    // open one first. On failure GetLastError() tells why.
    static bool Open(const std::wstring& fileName);
    static void Close();
    static bool IsOpen();
    // The open file's full name, or empty.
    static std::wstring FileName();

    // One line, tagged "ui" on the thread that opened the log (and on threads that work for it,
    // see UiHelperScope) and "worker" on any other. Line breaks inside message become spaces.
    static void Write(const std::wstring& message);

    // Held by a thread that runs the user-interface thread's own steps ahead of it: its lines
    // are tagged "ui" while the holder lives.
    class UiHelperScope {
    public:
        UiHelperScope();
        ~UiHelperScope();
        UiHelperScope(const UiHelperScope&) = delete;
        UiHelperScope& operator=(const UiHelperScope&) = delete;
    };

    // "<temp folder>\Tidepoint Setup <yyyy-mm-dd hh-mm-ss>.log" for the given time.
    static std::wstring DefaultFileName(const SYSTEMTIME& time);
    // Opens the first free variant of a file name: the name itself, else "<stem> (2)<ext>",
    // "<stem> (3)<ext>", ... The calling thread becomes the "ui" thread.
    static bool OpenFirstFree(const std::wstring& fileName);

    // "error 5 (Access is denied)", the form every log line gives a Windows error in.
    static std::wstring ErrorText(DWORD code);
};
