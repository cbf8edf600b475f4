// What an engine step that can fail reports: success, or the step's name (what it did, on which
// file or key) and the Windows error code. The run log writes it.
#pragma once
#include <windows.h>
#include <string>
#include "platform/Log.h"
#include "platform/SystemLibrary.h"

class StepResult {
public:
    // Success.
    StepResult() = default;
    static StepResult Failed(std::wstring step, DWORD error) {
        StepResult r;
        r.ok_ = false;
        r.step_ = std::move(step);
        r.error_ = error;
        return r;
    }
    // Failed with the calling thread's last error (ERROR_GEN_FAILURE when the call left none).
    static StepResult LastError(std::wstring step) {
        DWORD error = GetLastError();
        return Failed(std::move(step), error ? error : ERROR_GEN_FAILURE);
    }

    bool Ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::wstring& Step() const { return step_; }
    DWORD Error() const { return error_; }
    // "<step>: error 5 (Access is denied)"; empty on success.
    std::wstring Text() const {
        return ok_ ? std::wstring() : step_ + L": " + Log::ErrorText(error_);
    }

private:
    bool ok_ = true;
    std::wstring step_;
    DWORD error_ = ERROR_SUCCESS;
};

// One log line for what a step did: "<what>: done", or "<what>: failed at <step>: error ...".
inline const StepResult& LogStep(const std::wstring& what, const StepResult& result) {
    Log::Write(result ? what + L": done" : what + L": failed at " + result.Text());
    return result;
}

// A step's call in a library loaded on first use (platform/SystemLibrary.h); when it cannot be
// found it is null, and a result that was still a success becomes that failure.
template <class Fn> Fn LateCall(SystemLibrary& library, const char* name, StepResult& result) {
    Fn call = library.Function<Fn>(name);
    if (!call && result)
        result = StepResult::LastError(library.CallName(name));
    return call;
}
