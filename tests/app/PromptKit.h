// The restart prompt in tests: the restarts OK asks for counted instead of started, a prompt
// made afresh for each case, and the prompt shown modally while a thread of the test drives it.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include "app/TfrmWarning.h"
#include "platform/TApplication.h"

namespace apptest {

// The restarts OK asked for while a CountedRestarts lived.
inline int restarts = 0;
inline bool CountRestart() {
    ++restarts;
    return true;
}

// While it lives, OK counts its restarts instead of restarting the prefix the tests run in.
class CountedRestarts {
public:
    CountedRestarts() {
        restarts = 0;
        RestartStarter = CountRestart;
    }
    ~CountedRestarts() { RestartStarter = StartRestart; }
    CountedRestarts(const CountedRestarts&) = delete;
    CountedRestarts& operator=(const CountedRestarts&) = delete;
};

// A new prompt in place of the last one, with no restarts counted yet.
inline void RenewPrompt(TfrmWarning*& prompt) {
    delete prompt;
    prompt = new TfrmWarning(Application);
    restarts = 0;
}

// Shows the prompt modally while drive runs on a thread of its own (finished turns true once
// the prompt has closed); a prompt still open 3 s after drive returned is closed, so the test
// goes on. Returns the modal result.
inline int ShowModalDriven(TfrmWarning* prompt,
                           const std::function<void(const std::atomic<bool>& finished)>& drive) {
    const HWND hwnd = prompt->Handle();
    std::atomic<bool> finished{false};
    std::thread driver([&] {
        drive(finished);
        for (int i = 0; i < 300 && !finished; ++i)
            Sleep(10);
        if (!finished)
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
    });
    const int result = prompt->ShowModal();
    finished = true;
    driver.join();
    return result;
}

} // namespace apptest
