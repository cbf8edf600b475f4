// Synchronous calls from worker threads onto the UI thread.
#include "platform/UiThread.h"
#include "tests/platform/WindowTestKit.h"
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace wintest;

TEST(UiThread, CallRunsOnTheUiThreadAndTheWorkerWaitsForIt) {
    UiThread ui;
    DWORD uiId = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    std::atomic<bool> finishedBeforeReturn{false}, returned{false}, ok{false};
    std::thread worker([&] {
        ok = ui.Call([&] {
            ranOn = GetCurrentThreadId();
            Sleep(60);
            finishedBeforeReturn = true;
        });
        returned = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(ranOn, uiId);
    EXPECT_TRUE(finishedBeforeReturn);
    EXPECT_TRUE(ui.IsUiThread());
}

TEST(UiThread, CallsArriveInTheOrderEachWorkerMadeThem) {
    UiThread ui;
    std::vector<std::pair<int, int>> seen; // (worker, sequence), touched on the UI thread only
    std::atomic<int> done{0};
    const int workers = 3, calls = 40;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < calls; ++i)
                ui.Call([&, w, i] { seen.emplace_back(w, i); });
            ++done;
        });
    EXPECT_TRUE(PumpUntil([&] { return done == workers; }, 10000));
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(seen.size(), static_cast<size_t>(workers * calls));
    std::vector<int> next(workers, 0);
    for (auto& s : seen)
        EXPECT_EQ(s.second, next[s.first]++) << "worker " << s.first;
}

TEST(UiThread, ExceptionOfTheCallReachesTheWorker) {
    UiThread ui;
    std::atomic<bool> caught{false}, returned{false};
    std::thread worker([&] {
        try {
            ui.Call([] { throw Exception(L"no layout"); });
        } catch (const Exception& e) {
            caught = e.Message() == L"no layout";
        }
        returned = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(caught);
}

TEST(UiThread, CallOnTheUiThreadItselfRunsAtOnce) {
    UiThread ui;
    bool ran = false;
    EXPECT_TRUE(ui.Call([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

namespace {

// A window on a third thread whose handler waits until told to go on.
struct BlockingPeer {
    HWND hwnd = nullptr;
    HANDLE goOn = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread thread;
    std::atomic<bool> ready{false};

    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_APP) {
            WaitForSingleObject(reinterpret_cast<HANDLE>(l), 5000);
            return 1;
        }
        return DefWindowProcW(h, m, w, l);
    }
    BlockingPeer() {
        thread = std::thread([this] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"TidepointBlockingPeer";
            RegisterClassW(&wc);
            hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
            ready = true;
            MSG m;
            while (GetMessageW(&m, nullptr, 0, 0) > 0)
                DispatchMessageW(&m);
            DestroyWindow(hwnd);
        });
        while (!ready)
            Sleep(1);
    }
    ~BlockingPeer() {
        PostMessageW(hwnd, WM_QUIT, 0, 0);
        thread.join();
        CloseHandle(goOn);
    }
};

} // namespace

TEST(UiThread, NoDeadlockWhileTheUiThreadWaitsInItsOwnSendMessage) {
    // The UI thread sends to a peer that only returns once the worker's call has run on
    // the UI thread: the call must be delivered inside the UI thread's SendMessageW.
    UiThread ui;
    BlockingPeer peer;
    DWORD uiId = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    std::thread worker([&] {
        Sleep(50);
        ui.Call([&] { ranOn = GetCurrentThreadId(); });
        SetEvent(peer.goOn);
    });
    LRESULT r = SendMessageW(peer.hwnd, WM_APP, 0, reinterpret_cast<LPARAM>(peer.goOn));
    worker.join();
    EXPECT_EQ(r, 1);
    EXPECT_EQ(ranOn, uiId);
}

TEST(UiThread, LateCallsAfterTeardownAreDroppedWithoutHarm) {
    // The UI side lives on its own thread here, so its end can be staged: the object torn
    // down on that thread, or the thread ending first (its window goes with it).
    // Any UiThread made before (the application's) is current again afterwards.
    bool alone = !UiThread::Synchronize([] {});
    for (bool destroyOnUiThread : {true, false}) {
        std::atomic<bool> up{false}, stop{false};
        std::atomic<DWORD> deadId{0};
        std::atomic<int> ran{0};
        std::unique_ptr<UiThread> ui;
        std::thread uiSide([&] {
            ui.reset(new UiThread());
            deadId = GetCurrentThreadId();
            up = true;
            MSG m;
            while (!stop) {
                while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&m);
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            }
            if (destroyOnUiThread)
                ui.reset();
        });
        while (!up)
            Sleep(1);
        std::atomic<int> ranOnDead{0};
        auto call = [&] {
            ++ran;
            ranOnDead += GetCurrentThreadId() == deadId;
        };
        EXPECT_TRUE(UiThread::Synchronize(call));
        stop = true;
        uiSide.join();
        bool late = UiThread::Synchronize(call);
        if (destroyOnUiThread && !alone)
            EXPECT_TRUE(late); // went to the one made before
        else
            EXPECT_FALSE(late);
        ui.reset();
        EXPECT_EQ(ranOnDead, 1) << "destroyed on the UI thread " << destroyOnUiThread;
    }
}
