// What a window shows to accessibility tools: a small tree of elements read from its controls.
#pragma once
#include "platform/Types.h"
#include <functional>
#include <string>
#include <vector>

class TControl;

struct AccessibleElement {
    long Role = 0; // ROLE_SYSTEM_*
    std::wstring Name;
    std::wstring Value;
    std::wstring Description;
    TRect Bounds; // in the window's client coordinates
    bool Visible = true;
    long State = 0; // STATE_SYSTEM_* besides STATE_SYSTEM_INVISIBLE, which Visible gives
    std::vector<AccessibleElement> Children;
};

// The elements of a window's client area, built afresh from its controls for every question.
using AccessibleContent = std::function<std::vector<AccessibleElement>()>;

// The child id by which the window's client object answers for element Index of its client
// area, or for the element Sub (from 0) within it: what events name the element by.
inline long AccessibleChildId(int Index, int Sub = -1) {
    return Sub < 0 ? Index + 1 : (Index + 1) * 0x10000 + Sub + 1;
}

// A control's text as a read-only static text, where and as visible as the control is; an
// invisible element without one.
AccessibleElement AccessibleText(const TControl* Control);
