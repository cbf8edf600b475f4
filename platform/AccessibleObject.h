// The accessible objects of a window's client area (IAccessible): one for the client area,
// one for each element that holds elements of its own, all reading the window's content.
#pragma once
#include <windows.h>

#include <oleacc.h>

#include <memory>
#include <vector>

#include "platform/AccessibleElement.h"

// The window and its content, shared by its accessible objects; once detached (the window is
// going), every question to them fails as a disconnected object's would.
class AccessibleSource {
public:
    AccessibleSource(HWND Window, AccessibleContent Content)
        : window_(Window), content_(std::move(Content)) {}
    HWND Window() const { return window_; }
    bool Attached() const { return static_cast<bool>(content_); }
    std::vector<AccessibleElement> Elements() const {
        return content_ ? content_() : std::vector<AccessibleElement>();
    }
    void Detach() { content_ = nullptr; }

private:
    HWND window_;
    AccessibleContent content_;
};

// The client area's object (an empty path) or that of the element at Path (indexes from the
// client area down), with one reference for the caller.
IAccessible* NewAccessibleObject(std::shared_ptr<AccessibleSource> Source,
                                 std::vector<int> Path = {});
