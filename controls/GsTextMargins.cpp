/*
 * Stores four caption insets and tells one optional handler about each change, passing itself as
 * the sender.
 */
#include "controls/GsTextMargins.h"

void GsTextMargins::SetLeft(int Value) {
    FLeft = Value;
    Changed();
}

void GsTextMargins::SetRight(int Value) {
    FRight = Value;
    Changed();
}

void GsTextMargins::SetTop(int Value) {
    FTop = Value;
    Changed();
}

void GsTextMargins::SetBottom(int Value) {
    FBottom = Value;
    Changed();
}

void GsTextMargins::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<GsTextMargins*>(Dest);
    if (!d) {
        TPersistent::AssignTo(Dest);
        return;
    }
    // Written directly, since the setters would call the target's handler four times, at first
    // with half-copied margins.
    d->FLeft = FLeft;
    d->FTop = FTop;
    d->FRight = FRight;
    d->FBottom = FBottom;
    d->Changed();
}

void GsTextMargins::Changed() {
    if (FOnChange)
        FOnChange(this);
}
