#include "setup/LibraryCall.h"

#include "platform/Handles.h"
#include "platform/Log.h"
#include "setup/ExitCodes.h"
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

struct LibraryCall::State {
    LibraryCallInfo Info;
    ULONGLONG Deadline = 0; // GetTickCount64 when the call counts as hung
    std::atomic<bool> Failed{false};
    // Set when the call is over, however it ended.
    std::atomic<bool> Over{false};

    void Fail(LibraryFailure what) {
        if (Failed.exchange(true))
            return;
        if (what != LibraryFailure::Crashed)
            Log::Write(LibraryFailureText(what, Info));
        LibraryCall::FailureHandler()(what, Info);
    }
};

namespace {
std::atomic<LibraryFailureHandler> handler{nullptr};

// The fiber-local slot runs its callback when a thread ends with a value in it, also the thread
// that ends the process: a call that is still marked there did not return. The watch may be
// gone by then (ExitProcess ends every other thread first), so this asks nothing of it.
void WINAPI OnThreadEnd(void* value) {
    auto* state = static_cast<LibraryCall::State*>(value);
    if (!state)
        return;
    state->Fail(LibraryFailure::Ended);
    state->Over = true;
}

DWORD CallSlot() {
    static const DWORD slot = FlsAlloc(OnThreadEnd);
    return slot;
}

// One thread for every call of the process: started with the first call, it sleeps until the
// earliest limit of the calls in progress and reports each call that outlasts its own.
// Never destroyed: a call may still be in progress while the process ends.
class Watch {
public:
    static Watch& Instance() {
        static Watch* watch = new Watch();
        return *watch;
    }

    // From now until Leave. ERROR_SUCCESS, or why no thread watches (the call goes on
    // unwatched).
    DWORD Enter(const std::shared_ptr<LibraryCall::State>& call) {
        if (const DWORD error = Run())
            return error;
        std::lock_guard<std::mutex> hold(lock_);
        calls_.push_back(call);
        SetEvent(wake_.get()); // its limit may come before the one slept for
        return ERROR_SUCCESS;
    }

    void Leave(const LibraryCall::State* call) {
        std::lock_guard<std::mutex> hold(lock_);
        for (size_t i = 0; i < calls_.size(); ++i)
            if (calls_[i].get() == call) {
                calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }

    unsigned Started() const { return started_.load(); }

private:
    Watch() = default;

    // Running before the call: a library that holds the loader's lock (while it loads) would
    // keep a thread that has not started yet from ever starting. ERROR_SUCCESS, or why it
    // could not be started (tried again at the next call).
    DWORD Run() {
        if (running_.load())
            return ERROR_SUCCESS;
        std::lock_guard<std::mutex> hold(startLock_);
        if (running_.load())
            return ERROR_SUCCESS;
        UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        UniqueHandle thread;
        if (ready && wake_) {
            ready_ = ready.get();
            thread.reset(CreateThread(nullptr, 0, Main, this, 0, nullptr));
        }
        if (!thread)
            return GetLastError() ? GetLastError() : ERROR_GEN_FAILURE;
        WaitForSingleObject(ready.get(), INFINITE);
        ready_ = nullptr; // closed on return
        ++started_;
        running_ = true;
        return ERROR_SUCCESS;
    }

    static DWORD WINAPI Main(void* parameter) {
        auto* watch = static_cast<Watch*>(parameter);
        SetEvent(watch->ready_);
        watch->Loop();
        return 0;
    }

    void Loop() {
        std::vector<std::shared_ptr<LibraryCall::State>> due;
        for (;;) {
            DWORD sleep = INFINITE;
            {
                std::lock_guard<std::mutex> hold(lock_);
                const ULONGLONG now = GetTickCount64();
                for (size_t i = 0; i < calls_.size();) {
                    const std::shared_ptr<LibraryCall::State>& call = calls_[i];
                    if (!call->Over && call->Deadline > now) {
                        const ULONGLONG left = call->Deadline - now;
                        if (left < sleep)
                            sleep = static_cast<DWORD>(left);
                        ++i;
                        continue;
                    }
                    if (!call->Over)
                        due.push_back(call);
                    calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
            // Outside the lock: the handler may take its time, or end the process. A call that
            // returned meanwhile is not reported.
            for (const std::shared_ptr<LibraryCall::State>& call : due)
                if (!call->Over)
                    call->Fail(LibraryFailure::Hung);
            due.clear();
            WaitForSingleObject(wake_.get(), sleep);
        }
    }

    std::mutex lock_;      // calls_
    std::mutex startLock_; // the start of the thread
    std::vector<std::shared_ptr<LibraryCall::State>> calls_;
    UniqueHandle wake_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    HANDLE ready_ = nullptr;
    std::atomic<bool> running_{false};
    std::atomic<unsigned> started_{0};
};
} // namespace

LibraryCall::LibraryCall(const std::wstring& library, const std::wstring& step, DWORD timeLimitMs)
    : state_(std::make_shared<State>()) {
    state_->Info = {library, step, timeLimitMs};
    state_->Deadline = GetTickCount64() + timeLimitMs;
    const DWORD slot = CallSlot();
    if (slot != FLS_OUT_OF_INDEXES) {
        previous_ = FlsGetValue(slot);
        FlsSetValue(slot, state_.get());
    }
    if (const DWORD error = Watch::Instance().Enter(state_))
        Log::Write(L"library call: no watch over " + step + L" of " + library + L": " +
                   Log::ErrorText(error));
}

LibraryCall::~LibraryCall() {
    const DWORD slot = CallSlot();
    if (slot != FLS_OUT_OF_INDEXES)
        FlsSetValue(slot, previous_);
    state_->Over = true;
    Watch::Instance().Leave(state_.get());
}

unsigned LibraryCall::WatchThreadsStarted() {
    return Watch::Instance().Started();
}

const LibraryCallInfo* LibraryCall::Current() {
    const DWORD slot = CallSlot();
    auto* state = slot == FLS_OUT_OF_INDEXES ? nullptr : static_cast<State*>(FlsGetValue(slot));
    return state ? &state->Info : nullptr;
}

bool LibraryCall::FailCurrent(LibraryFailure what) {
    const DWORD slot = CallSlot();
    auto* state = slot == FLS_OUT_OF_INDEXES ? nullptr : static_cast<State*>(FlsGetValue(slot));
    if (!state || state->Failed.load())
        return false;
    state->Fail(what);
    return true;
}

void LibraryCall::SetFailureHandler(LibraryFailureHandler h) {
    handler = h;
}

LibraryFailureHandler LibraryCall::FailureHandler() {
    LibraryFailureHandler h = handler.load();
    return h ? h : EndProcess;
}

void LibraryCall::EndProcess(LibraryFailure, const LibraryCallInfo&) {
    TerminateProcess(GetCurrentProcess(), RUN_FAILED);
}

std::wstring LibraryFailureText(LibraryFailure what, const LibraryCallInfo& call) {
    const std::wstring during = call.Step + L" of " + call.Library;
    switch (what) {
    case LibraryFailure::Ended:
        return L"library call: the process or its thread ended inside " + during +
               L", which never returned: the installation cannot go on";
    case LibraryFailure::Crashed:
        return L"library call: crash inside " + during + L": the installation cannot go on";
    case LibraryFailure::Hung:
        return L"library call: " + during + L" has not returned after " +
               (call.TimeLimitMs % 1000 ? std::to_wstring(call.TimeLimitMs) + L" ms"
                                        : std::to_wstring(call.TimeLimitMs / 1000) + L" s") +
               L": the installation cannot go on";
    }
    return std::wstring();
}
