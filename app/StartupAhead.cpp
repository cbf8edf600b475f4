#include "app/StartupAhead.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/SentMessageWait.h"

#include <exception>
#include <future>
#include <memory>
#include <thread>

#include "app/CloseRunningWindow.h"
#include "app/TfrmInstallTidepoint.h"
#include "imaging/SkinPrefetch.h"
#include "lang/BrMultiLangDll.h"
#include "platform/SystemLibrary.h"
#include "setup/SetupHelper.h"

namespace {

struct Helper {
    size_t skinsFirst = 0;
    std::thread thread;
    std::promise<void> closed; // the first two steps' outcome
    std::future<void> closedOutcome = closed.get_future();
    bool catalogueDone = false; // the driver-service step and the catalogue ran
    std::exception_ptr catalogueError;
    bool closedTaken = false;
    bool catalogueTaken = false;
    // Set once the two steps' outcome is known, and once the helper is done: the
    // user-interface thread waits for them handling what is sent to its windows meanwhile (the
    // launcher's close handler or a probe may send to them).
    UniqueHandle closedSignal{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle doneSignal{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// Sets an event when it goes out of scope, however the scope is left.
struct SignalOnExit {
    HANDLE event;
    ~SignalOnExit() {
        if (event)
            SetEvent(event);
    }
};

// A wait of the user-interface thread for the helper: sent messages are handled meanwhile.
void AwaitSignal(const UniqueHandle& signal) {
    if (signal)
        WaitHandlingSentMessages(signal.get(), INFINITE);
}

std::unique_ptr<Helper> helper; // user-interface thread only

// The language library, loaded ahead, so that the window's first texts find
// it loaded; a failure of its own comes again where the window first translates.
void LoadLanguageLibrary() {
    try {
        BrMultiLangDll::Instance();
    } catch (...) {
    }
}

void Run(Helper* h) {
    // Its steps are the user-interface thread's, taken ahead.
    Log::UiHelperScope ui;
    SignalOnExit done{h->doneSignal.get()};
    bool closedWell = true;
    try {
        CloseRunningWindow(L"BRUX Tidepoint Launcher");
        CloseRunningWindow(L"Uninstall Tidepoint Launcher");
        h->closed.set_value();
    } catch (...) {
        closedWell = false;
        h->closed.set_exception(std::current_exception());
    }
    if (h->closedSignal)
        SetEvent(h->closedSignal.get());
    // The silent course shows no text before the catalogue: it loads the library after it.
    if (closedWell && h->skinsFirst > 0)
        LoadLanguageLibrary();
    if (closedWell && (h->skinsFirst == 0 || SkinPrefetch::WaitDecoded(h->skinsFirst))) {
        try {
            SetupHelper::Instance()->InstallDriverService();
            SetupHelper::FindPackages();
        } catch (...) {
            h->catalogueError = std::current_exception();
        }
        h->catalogueDone = true;
        // The silent course goes on to the window's texts and then to installing, which starts
        // by asking the shell for the Program Files folder: both libraries are loaded here.
        if (h->skinsFirst == 0 && !h->catalogueError) {
            LoadLanguageLibrary();
            Shell32Library().Find("SHGetSpecialFolderPathW");
        }
    }
}

void Join() {
    if (helper && helper->thread.joinable()) {
        AwaitSignal(helper->doneSignal);
        helper->thread.join();
    }
}

} // namespace

namespace StartupAhead {

void Start(size_t skinsFirst) {
    Finish();
    std::unique_ptr<Helper> h(new Helper());
    h->skinsFirst = skinsFirst;
    try {
        h->thread = std::thread(Run, h.get());
    } catch (...) {
        return; // no helper: FormCreate runs every step itself
    }
    helper = std::move(h);
}

bool TakeClosedWindows() {
    if (!helper || helper->closedTaken)
        return false;
    helper->closedTaken = true;
    AwaitSignal(helper->closedSignal);
    helper->closedOutcome.get(); // an error of the two steps is raised at them
    return true;
}

bool TakeCatalogue() {
    if (!helper || helper->catalogueTaken)
        return false;
    Join();
    helper->catalogueTaken = true;
    if (!helper->catalogueDone)
        return false;
    if (helper->catalogueError)
        std::rethrow_exception(helper->catalogueError);
    return true;
}

bool CatalogueTakenAhead() {
    return helper && helper->catalogueTaken && helper->catalogueDone && !helper->catalogueError;
}

void Finish() {
    if (!helper)
        return;
    Join();
    if (helper->catalogueDone && !helper->catalogueTaken) {
        SetupHelper::DestroyInstance();
        PackageCount = 0;
    }
    helper.reset();
}

} // namespace StartupAhead
