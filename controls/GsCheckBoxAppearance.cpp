/*
 * Combines three button picture sets into one numbering, so that a single index names both the set
 * and the face state. Lookups and change notices use the same numbers, which lets the control
 * compare a changed picture with the one it last painted.
 */
#include "controls/GsCheckBoxAppearance.h"
#include "imaging/Compositing.h"
#include "platform/SysUtils.h"
#include "platform/TBitmap.h"

GsCheckBoxAppearance::GsCheckBoxAppearance(GsAppearanceChangeEvent OnChange) {
    // All three sets share this handler, which tells them apart by Sender.
    GsAppearanceChangeEvent child(this, &GsCheckBoxAppearance::ChildChanged);
    FUnchecked = std::make_unique<GsButtonAppearance>(child);
    FChecked = std::make_unique<GsButtonAppearance>(child);
    FGray = std::make_unique<GsButtonAppearance>(child);
    FOnChange = OnChange;
}

GsCheckBoxAppearance::~GsCheckBoxAppearance() = default;

TBitmap* GsCheckBoxAppearance::GetStateBitmap(int CheckState, int StateIndex, int& UsedIndex) {
    UsedIndex = StateIndex;
    if (CheckState == cbChecked) {
        TBitmap* b = FChecked->GetStateBitmap(CheckState, StateIndex, UsedIndex);
        if (!IsBitmapEmpty(b)) {
            // If Checked has no Focused picture but has a Hovered one, a request for 4 comes back
            // as 2 and is reported as 8.
            UsedIndex += CheckedBase;
            return b;
        }
    }
    // This call sets UsedIndex again, so nothing is left from the failed search in the Checked
    // set.
    return FUnchecked->GetStateBitmap(CheckState, StateIndex, UsedIndex);
}

void GsCheckBoxAppearance::ChildChanged(TObject* Sender, int Index) {
    auto* set = dynamic_cast<GsButtonAppearance*>(Sender);
    if (set == nullptr)
        throw EInvalidCast(L"Invalid class typecast");
    // Unchecked keeps 0..5. A change of Hovered (2) is passed on as 8 from Checked and as 14 from
    // Gray.
    if (set == FChecked.get())
        Index += CheckedBase;
    else if (set == FGray.get())
        Index += GrayBase;
    if (FOnChange)
        FOnChange(this, Index);
}

void GsCheckBoxAppearance::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<GsCheckBoxAppearance*>(Dest);
    if (d == nullptr) {
        GsCtrlAppearance::AssignTo(Dest);
        return;
    }
    d->FUnchecked->Assign(FUnchecked.get());
    d->FChecked->Assign(FChecked.get());
    d->FGray->Assign(FGray.get());
}
