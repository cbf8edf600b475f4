// The watch over calls into the distribution's libraries: a call that outlasts its limit or
// ends its thread is reported once, with its library and step; one that returns is not.
#include <gtest/gtest.h>
#include "platform/Handles.h"
#include "setup/LibraryCall.h"
#include <atomic>
#include <thread>
#include <vector>

namespace {
// Records the failures handed over while it lives, in place of ending the process.
class FailureRecorder {
public:
    // Manual-reset and initially unsignalled: the first failure leaves the event set, so one
    // recorded before WaitForOne is called is not missed. Being set says nothing about how many
    // there were, which is why the tests also count Entries.
    FailureRecorder() : signal_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        current = this;
        // Installed only after current is set, so a report arriving at once already finds its
        // recorder. The destructor undoes the two steps in reverse order.
        LibraryCall::SetFailureHandler(Record);
    }
    ~FailureRecorder() {
        LibraryCall::SetFailureHandler(nullptr);
        current = nullptr;
    }
    bool WaitForOne(DWORD ms) { return WaitForSingleObject(signal_.get(), ms) == WAIT_OBJECT_0; }
    struct Entry {
        LibraryFailure What;
        LibraryCallInfo Call;
    };
    // Returns a copy made under the lock, because Record may append from another thread while the
    // test reads.
    std::vector<Entry> Entries() {
        std::vector<Entry> copy;
        EnterCriticalSection(&lock_.section);
        copy = entries_;
        LeaveCriticalSection(&lock_.section);
        return copy;
    }

private:
    // Static, so it has no object of its own and reaches the living recorder through current. With
    // none alive the failure is dropped.
    static void Record(LibraryFailure what, const LibraryCallInfo& call) {
        FailureRecorder* r = current;
        if (!r)
            return;
        EnterCriticalSection(&r->lock_.section);
        r->entries_.push_back({what, call});
        LeaveCriticalSection(&r->lock_.section);
        // Signalled after the entry is stored, so a test released by WaitForOne finds it in
        // Entries.
        SetEvent(r->signal_.get());
    }
    // Ties the critical section to the recorder's lifetime. As the first data member it is ready
    // before the constructor body installs Record.
    struct Section {
        CRITICAL_SECTION section;
        Section() { InitializeCriticalSection(&section); }
        ~Section() { DeleteCriticalSection(&section); }
    } lock_;
    // A single slot, so only one recorder can be in use at a time. Atomic because the test thread
    // writes it while a reporting thread may read it.
    static std::atomic<FailureRecorder*> current;
    UniqueHandle signal_;
    std::vector<Entry> entries_;
};
std::atomic<FailureRecorder*> FailureRecorder::current{nullptr};

const wchar_t* const Library = L"C:\\Kit\\Viewer\\IsSupported.dll";

// A thread that makes one watched call, which ends the thread when endThread is set and waits
// on release otherwise.
struct CallThread {
    // May be null when endThread is set, since the thread then ends before it would wait.
    HANDLE release;
    bool endThread;
    DWORD limit;
    const wchar_t* step = L"IsSupported";
    HANDLE inside = nullptr; // set once the call has begun, when given
};
// The CallThread belongs to the test's stack, so the test has to wait for this thread before it
// returns.
DWORD WINAPI MakeCall(void* p) {
    auto* t = static_cast<CallThread*>(p);
    LibraryCall call(Library, t->step, t->limit);
    if (t->inside)
        SetEvent(t->inside);
    // ExitThread leaves without unwinding the C++ stack, so the destructor of call is not run as
    // it would be by a return. The watch has to notice the end in some other way.
    if (t->endThread)
        ExitThread(7);
    WaitForSingleObject(t->release, INFINITE);
    return 0;
}
} // namespace

TEST(LibraryCall, ACallThatOutlastsItsLimitIsReportedOnceAsHung) {
    FailureRecorder recorder;
    UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CallThread t{release.get(), false, 200};
    UniqueHandle thread(CreateThread(nullptr, 0, MakeCall, &t, 0, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_TRUE(recorder.WaitForOne(10000));
    // Released only after the report, so the call is certain to have outlasted its 200 ms. The
    // entries are read once the thread has finished, so a second report made as the call ends
    // would be counted too.
    SetEvent(release.get());
    ASSERT_EQ(WaitForSingleObject(thread.get(), 10000), WAIT_OBJECT_0);
    const auto entries = recorder.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].What, LibraryFailure::Hung);
    EXPECT_EQ(entries[0].Call.Library, Library);
    EXPECT_EQ(entries[0].Call.Step, L"IsSupported");
    EXPECT_EQ(entries[0].Call.TimeLimitMs, 200u);
}

TEST(LibraryCall, ACallThatReturnsInTimeIsNeverReported) {
    FailureRecorder recorder;
    { LibraryCall call(Library, L"IsSupported", 200); }
    // Past the limit: the watch ended with the call and says nothing afterwards.
    EXPECT_FALSE(recorder.WaitForOne(600));
    EXPECT_TRUE(recorder.Entries().empty());
}

TEST(LibraryCall, AShortCallBegunWhileALongOneIsWatchedIsReportedAtItsOwnLimit) {
    FailureRecorder recorder;
    UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    UniqueHandle inside(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CallThread longCall{release.get(), false, 60000, L"InstallDriverService", inside.get()};
    UniqueHandle first(CreateThread(nullptr, 0, MakeCall, &longCall, 0, nullptr));
    ASSERT_TRUE(first);
    // Makes sure the long call is already being watched before the short one begins; otherwise the
    // order under test would be left to the scheduler.
    ASSERT_EQ(WaitForSingleObject(inside.get(), 10000), WAIT_OBJECT_0);
    // The watch sleeps towards the long call's minute; the short one must cut that short.
    CallThread shortCall{release.get(), false, 200, L"IsSupported"};
    UniqueHandle second(CreateThread(nullptr, 0, MakeCall, &shortCall, 0, nullptr));
    ASSERT_TRUE(second);
    // Kept rather than asserted here, so that a missing report still lets both threads be released
    // and waited for. The 10 s wait is far below the long call's 60 s, so only the short call's
    // limit can bring a report in time.
    const bool reported = recorder.WaitForOne(10000);
    // One manual-reset event frees both threads; an auto-reset one would let only a single waiter
    // through.
    SetEvent(release.get());
    ASSERT_EQ(WaitForSingleObject(first.get(), 10000), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(second.get(), 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(reported);
    const auto entries = recorder.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].What, LibraryFailure::Hung);
    EXPECT_EQ(entries[0].Call.Step, L"IsSupported");
    EXPECT_EQ(entries[0].Call.TimeLimitMs, 200u);
}

TEST(LibraryCall, OneThreadWatchesEveryCallOfTheProcess) {
    FailureRecorder recorder;
    { LibraryCall first(Library, L"loading it"); }
    // Read after a first call has come and gone, so the watch thread has been started by now. The
    // figure is then the baseline for the calls below.
    const unsigned started = LibraryCall::WatchThreadsStarted();
    EXPECT_EQ(started, 1u);
    // Two nested calls a round make 40 on this thread; the four threads below add 40 more that may
    // overlap. None may raise the count.
    for (int i = 0; i < 20; ++i) {
        LibraryCall call(Library, L"IsSupported");
        LibraryCall inner(Library, L"loading it");
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            for (int k = 0; k < 10; ++k)
                LibraryCall call(Library, L"IsSupported");
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(LibraryCall::WatchThreadsStarted(), started);
    EXPECT_TRUE(recorder.Entries().empty());
}

TEST(LibraryCall, AThreadEndedInsideTheCallIsReportedAsEnded) {
    FailureRecorder recorder;
    // No release event is needed, and the 60 s limit keeps a hung report from getting in ahead of
    // the ended one.
    CallThread t{nullptr, true, 60000};
    UniqueHandle thread(CreateThread(nullptr, 0, MakeCall, &t, 0, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(thread.get(), 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(recorder.WaitForOne(0)); // reported on the ending thread itself
    const auto entries = recorder.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].What, LibraryFailure::Ended);
    EXPECT_EQ(entries[0].Call.Library, Library);
}

TEST(LibraryCall, CurrentIsTheInnermostCallOfThisThreadOnly) {
    EXPECT_EQ(LibraryCall::Current(), nullptr);
    {
        LibraryCall outer(L"a.dll", L"loading it");
        ASSERT_NE(LibraryCall::Current(), nullptr);
        EXPECT_EQ(LibraryCall::Current()->Library, L"a.dll");
        {
            LibraryCall inner(L"b.dll", L"IsSupported");
            EXPECT_EQ(LibraryCall::Current()->Library, L"b.dll");
            // A made-up non-null value that is never dereferenced: finding null afterwards proves
            // that the other thread really stored its answer.
            const LibraryCallInfo* elsewhere = reinterpret_cast<const LibraryCallInfo*>(1);
            std::thread([&] { elsewhere = LibraryCall::Current(); }).join();
            EXPECT_EQ(elsewhere, nullptr);
        }
        // The end of the inner call makes the outer one current again, rather than leaving none.
        EXPECT_EQ(LibraryCall::Current()->Library, L"a.dll");
    }
    EXPECT_EQ(LibraryCall::Current(), nullptr);
}

TEST(LibraryCall, FailCurrentHandsOverTheCallOnceAndNothingOutsideOne) {
    FailureRecorder recorder;
    // With no call open there is nothing to hand over: the result is false, and the single entry
    // counted at the end shows that nothing was recorded.
    EXPECT_FALSE(LibraryCall::FailCurrent(LibraryFailure::Crashed));
    {
        LibraryCall call(Library, L"InstallDriverService");
        EXPECT_TRUE(LibraryCall::FailCurrent(LibraryFailure::Crashed));
        // The call is still open but has already been reported, so a second attempt is refused.
        EXPECT_FALSE(LibraryCall::FailCurrent(LibraryFailure::Crashed));
    }
    const auto entries = recorder.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].What, LibraryFailure::Crashed);
    EXPECT_EQ(entries[0].Call.Step, L"InstallDriverService");
}

TEST(LibraryCall, FailureTextsNameTheLibraryTheStepAndTheLimit) {
    // The limit shows only in the Hung texts, where 60000 is written as 60 s and 250 as 250 ms.
    // The Ended and Crashed texts leave it out.
    struct Case {
        LibraryFailure what;
        DWORD limit;
        const wchar_t* text;
    } cases[] = {
        {LibraryFailure::Ended, 60000,
         L"library call: the process or its thread ended inside IsSupported of "
         L"C:\\Kit\\Viewer\\IsSupported.dll, which never returned: the installation cannot go on"},
        {LibraryFailure::Hung, 60000,
         L"library call: IsSupported of C:\\Kit\\Viewer\\IsSupported.dll has not returned after "
         L"60 s: the installation cannot go on"},
        {LibraryFailure::Hung, 250,
         L"library call: IsSupported of C:\\Kit\\Viewer\\IsSupported.dll has not returned after "
         L"250 ms: the installation cannot go on"},
        {LibraryFailure::Crashed, 60000,
         L"library call: crash inside IsSupported of C:\\Kit\\Viewer\\IsSupported.dll: the "
         L"installation cannot go on"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LibraryFailureText(c.what, {Library, L"IsSupported", c.limit}), c.text);
}

TEST(LibraryCall, TheShippedLimitIsOneMinute) {
    EXPECT_EQ(LIBRARY_CALL_TIME_LIMIT_MS, 60000u);
    LibraryCall call(Library, L"IsSupported");
    // The call was given no limit, so this checks the constructor's default as well as the
    // constant.
    EXPECT_EQ(LibraryCall::Current()->TimeLimitMs, 60000u);
}
