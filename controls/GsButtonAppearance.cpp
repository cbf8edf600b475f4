/*
 * Keeps one owned bitmap per face state and finds the one to show when some are empty. Each bitmap
 * reports its changes to the set, which passes them on as a face state number.
 */
#include "controls/GsButtonAppearance.h"
#include "imaging/Compositing.h"
#include "platform/TBitmap.h"

GsButtonAppearance::GsButtonAppearance(GsAppearanceChangeEvent OnChange) {
    for (auto& b : FBitmaps) {
        b = std::make_unique<TBitmap>();
        b->SetOnChange(TNotifyEvent(this, &GsButtonAppearance::BitmapChanged));
    }
    FOnChange = OnChange;
}

GsButtonAppearance::~GsButtonAppearance() = default;

void GsButtonAppearance::SetStateBitmap(int Index, TBitmap* Bitmap) {
    // An Index outside 0..5 makes at() throw before anything is changed.
    FBitmaps.at(Index)->Assign(Bitmap);
    if (FOnChange)
        FOnChange(this, Index);
}

TBitmap* GsButtonAppearance::GetStateBitmap(int CheckState, int StateIndex, int& UsedIndex) {
    // The unsigned cast turns a negative number into a huge one, so a single test catches both
    // ends; -1 and 6 both become Raised.
    if (static_cast<unsigned>(StateIndex) >= StateCount)
        StateIndex = fsRaised;
    TBitmap* b = FBitmaps[StateIndex].get();
    if (!IsBitmapEmpty(b)) {
        UsedIndex = StateIndex;
        return b;
    }
    // The search goes at most two steps. With Sunken and Hovered empty, a request for 1 tries 2,
    // then 0, and UsedIndex ends as 0.
    switch (StateIndex) {
    case fsSunken:
    case fsFocused:
    case fsActive:
        return GetStateBitmap(CheckState, fsHovered, UsedIndex);
    case fsHovered:
    case fsDisabled:
        return GetStateBitmap(CheckState, fsRaised, UsedIndex);
    default:
        // Raised ends the chain and is returned even when empty, so callers still have to expect
        // an empty bitmap.
        UsedIndex = fsRaised;
        return FBitmaps[fsRaised].get();
    }
}

void GsButtonAppearance::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<GsButtonAppearance*>(Dest);
    if (d == nullptr) {
        GsCtrlAppearance::AssignTo(Dest);
        return;
    }
    // Pictures are copied into the destination's own bitmaps; its change handler stays as it was.
    for (int i = 0; i < StateCount; ++i)
        d->FBitmaps[i]->Assign(FBitmaps[i].get());
}

void GsButtonAppearance::BitmapChanged(TObject* Sender) {
    int index = 0;
    while (index < StateCount && FBitmaps[index].get() != Sender)
        ++index;
    if (FOnChange)
        FOnChange(this, index);
}
