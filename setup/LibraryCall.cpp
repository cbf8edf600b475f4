#include "setup/LibraryCall.h"

#include "platform/Handles.h"
#include "platform/Log.h"
#include "setup/ExitCodes.h"
#include <atomic>

struct LibraryCall::State {
    LibraryCallInfo Info;
    std::atomic<bool> Failed{false};
    // Set when the call is over, however it ended.
    UniqueHandle Done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle Ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};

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
// that ends the process: a call that is still marked there did not return.
void WINAPI OnThreadEnd(void* value) {
    auto* state = static_cast<LibraryCall::State*>(value);
    if (!state)
        return;
    state->Fail(LibraryFailure::Ended);
    SetEvent(state->Done.get());
}

DWORD CallSlot() {
    static const DWORD slot = FlsAlloc(OnThreadEnd);
    return slot;
}

DWORD WINAPI Watch(void* parameter) {
    // Its own reference: the watched thread may end without releasing its own.
    std::unique_ptr<std::shared_ptr<LibraryCall::State>> held(
        static_cast<std::shared_ptr<LibraryCall::State>*>(parameter));
    LibraryCall::State& state = **held;
    SetEvent(state.Ready.get());
    if (WaitForSingleObject(state.Done.get(), state.Info.TimeLimitMs) == WAIT_TIMEOUT)
        state.Fail(LibraryFailure::Hung);
    return 0;
}
} // namespace

LibraryCall::LibraryCall(const std::wstring& library, const std::wstring& step, DWORD timeLimitMs)
    : state_(std::make_shared<State>()) {
    state_->Info = {library, step, timeLimitMs};
    const DWORD slot = CallSlot();
    if (slot != FLS_OUT_OF_INDEXES) {
        previous_ = FlsGetValue(slot);
        FlsSetValue(slot, state_.get());
    }
    auto* held = new std::shared_ptr<State>(state_);
    UniqueHandle watcher(CreateThread(nullptr, 0, Watch, held, 0, nullptr));
    if (!watcher) {
        delete held;
        Log::Write(L"library call: no watch over " + step + L" of " + library + L": " +
                   Log::ErrorText(GetLastError()));
        return;
    }
    // Running before the call: a library that holds the loader's lock (while it loads) would
    // keep a thread that has not started yet from ever starting.
    WaitForSingleObject(state_->Ready.get(), INFINITE);
}

LibraryCall::~LibraryCall() {
    const DWORD slot = CallSlot();
    if (slot != FLS_OUT_OF_INDEXES)
        FlsSetValue(slot, previous_);
    SetEvent(state_->Done.get());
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
