#include "platform/AccessibleWindow.h"

#include "platform/AccessibleObject.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/SystemLibrary.h"

namespace {
using LresultFromObjectCall = decltype(&LresultFromObject);

LresultFromObjectCall FindLresultFromObject() {
    auto call = OleaccLibrary().Function<LresultFromObjectCall>("LresultFromObject");
    static bool told = false;
    if (!call && !told) {
        told = true;
        Log::Write(L"accessibility: " + OleaccLibrary().CallName("LresultFromObject") +
                   L" not found, " + Log::ErrorText(GetLastError()) +
                   L"; the windows answer as plain windows");
    }
    return call;
}
} // namespace

AccessibleWindow::AccessibleWindow() = default;

AccessibleWindow::~AccessibleWindow() {
    if (source_)
        source_->Detach();
    if (root_)
        root_->Release();
    root_ = nullptr;
    source_.reset();
    com_.reset();
}

void AccessibleWindow::SetContent(AccessibleContent Content) {
    content_ = std::move(Content);
    // Objects handed out keep their source: a new content is a new source.
    if (source_)
        source_->Detach();
    source_.reset();
    if (root_)
        root_->Release();
    root_ = nullptr;
}

bool AccessibleWindow::Answer(HWND Window, WPARAM Flags, LPARAM ObjectId, LRESULT& Result) {
    if (static_cast<LONG>(ObjectId) != OBJID_CLIENT || !content_)
        return false;
    if (!com_)
        com_ = std::make_unique<ComApartment>(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Only in a single-threaded apartment: every question then comes on this thread.
    if (FAILED(com_->Result()))
        return false;
    const LresultFromObjectCall lresultFromObject = FindLresultFromObject();
    if (!lresultFromObject)
        return false;
    if (!root_) {
        source_ = std::make_shared<AccessibleSource>(Window, content_);
        root_ = NewAccessibleObject(source_);
    }
    const LRESULT r = lresultFromObject(__uuidof(IAccessible), Flags, root_);
    if (FAILED(static_cast<HRESULT>(r)))
        return false;
    Result = r;
    return true;
}

void AccessibleWindow::Raise(HWND Window, DWORD Event, long Child) {
    if (Window)
        NotifyWinEvent(Event, Window, OBJID_CLIENT, Child);
}
