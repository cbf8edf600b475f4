#include "platform/AccessibleElement.h"

#include <windows.h>

#include <oleacc.h>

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
