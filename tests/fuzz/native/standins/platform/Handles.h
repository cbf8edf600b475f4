// The file and search handle holders of platform/Handles.h, over the stand-in Windows calls.
#pragma once
#include <windows.h>

template <BOOL (*Close)(HANDLE)> class StandInHandle {
public:
    explicit StandInHandle(HANDLE h) : h_(h) {}
    StandInHandle(const StandInHandle&) = delete;
    StandInHandle& operator=(const StandInHandle&) = delete;
    ~StandInHandle() {
        if (*this)
            Close(h_);
    }
    explicit operator bool() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

using UniqueFile = StandInHandle<CloseHandle>;
using UniqueFind = StandInHandle<FindClose>;
