// A form's own accessible objects: answers WM_GETOBJECT for its client area with them and
// tells accessibility tools of changes. The system keeps serving the child windows; without
// the system's accessibility library the window answers as any other window does.
#pragma once
#include <windows.h>

#include <memory>

#include "platform/AccessibleElement.h"

class AccessibleSource;
class ComApartment;
struct IAccessible;

class AccessibleWindow {
public:
    AccessibleWindow();
    ~AccessibleWindow();
    AccessibleWindow(const AccessibleWindow&) = delete;
    AccessibleWindow& operator=(const AccessibleWindow&) = delete;

    // None: the objects handed out already answer as disconnected ones, and WM_GETOBJECT is
    // left to the system.
    void SetContent(AccessibleContent Content);
    bool HasContent() const { return static_cast<bool>(content_); }

    // WM_GETOBJECT: true, with Result set, when it asks for the client area and this answered.
    bool Answer(HWND Window, WPARAM Flags, LPARAM ObjectId, LRESULT& Result);

    // Tells accessibility tools that element Child (AccessibleChildId) of the client area
    // changed (EVENT_OBJECT_NAMECHANGE, ...).
    static void Raise(HWND Window, DWORD Event, long Child);

private:
    AccessibleContent content_;
    // COM on the window's thread from the first question on: the objects live in its apartment.
    std::unique_ptr<ComApartment> com_;
    std::shared_ptr<AccessibleSource> source_;
    IAccessible* root_ = nullptr;
};
