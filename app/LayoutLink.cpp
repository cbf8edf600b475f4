// The engine's three calls towards the window, carried onto the user-interface thread.
#include "setup/LayoutLink.h"

#include "app/Layout.h"
#include "platform/UiThread.h"

namespace LayoutLink {

// A call that arrives after the layout's teardown finds no layout and is dropped.
void UpdateStatus(int code, int index) {
    UiThread::Synchronize([=] {
        if (Layout* layout = Layout::Existing())
            layout->UpdateStatus(code, index);
    });
}

void UpdateProgress(int done) {
    UiThread::Synchronize([=] {
        if (Layout* layout = Layout::Existing())
            layout->UpdateProgress(done);
    });
}

void DestroyInstance() {
    UiThread::Synchronize([] { Layout::DestroyInstance(); });
}

} // namespace LayoutLink
