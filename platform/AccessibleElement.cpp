#include "platform/AccessibleElement.h"

#include <windows.h>

#include <oleacc.h>

#include <algorithm>

#include "platform/TControl.h"

AccessibleElement AccessibleText(const TControl* Control) {
    AccessibleElement e;
    e.Role = ROLE_SYSTEM_STATICTEXT;
    e.State = STATE_SYSTEM_READONLY;
    e.Visible = Control && Control->Visible();
    if (Control) {
        e.Name = Control->Caption();
        e.Bounds = Control->BoundsRect();
    }
    return e;
}

TRect UnionBounds(const TRect& A, const TRect& B) {
    if (B.Width() <= 0 || B.Height() <= 0)
        return A;
    if (A.Width() <= 0 || A.Height() <= 0)
        return B;
    return TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom));
}
