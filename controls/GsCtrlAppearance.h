// The picture sets of the skinned controls: one bitmap per face state.
#pragma once
#include "platform/Classes.h"

class TBitmap;

// Face states of a skinned button or check box, in bitmap order.
enum GsFaceState {
    fsRaised = 0,
    fsSunken = 1,
    fsHovered = 2,
    fsDisabled = 3,
    fsFocused = 4,
    fsActive = 5
};

// Check states of a check box.
enum TCheckBoxState { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

// (Sender, Index): Index names the bitmap that changed (face state, plus 6 or 12 for the
// second and third set of a check box).
using GsAppearanceChangeEvent = TMethod<void(TObject* Sender, int Index)>;

class GsCtrlAppearance : public TPersistent {
public:
    ~GsCtrlAppearance() override;

    // The bitmap to show for a check state and face state; UsedIndex reports the one chosen.
    virtual TBitmap* GetStateBitmap(int CheckState, int StateIndex, int& UsedIndex) = 0;
};
