// Pictures of a check box: one button set per check state.
#pragma once
#include "controls/GsButtonAppearance.h"
#include <memory>

// Bitmaps of the Checked set are reported as face state + 6, those of the Gray set + 12.
class GsCheckBoxAppearance : public GsCtrlAppearance {
public:
    static constexpr int CheckedBase = 6;
    static constexpr int GrayBase = 12;

    explicit GsCheckBoxAppearance(GsAppearanceChangeEvent OnChange = nullptr);
    ~GsCheckBoxAppearance() override;

    GsButtonAppearance* Unchecked() const { return FUnchecked.get(); }
    GsButtonAppearance* Checked() const { return FChecked.get(); }
    GsButtonAppearance* Gray() const { return FGray.get(); }

    // cbChecked uses the Checked set when it has a picture for the face
    // state after its own fall-backs; everything else uses the Unchecked set.
    TBitmap* GetStateBitmap(int CheckState, int StateIndex, int& UsedIndex) override;

    // Change notice of a member set: Sender must be a GsButtonAppearance.
    void ChildChanged(TObject* Sender, int Index);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    std::unique_ptr<GsButtonAppearance> FUnchecked;
    std::unique_ptr<GsButtonAppearance> FChecked;
    std::unique_ptr<GsButtonAppearance> FGray;
    GsAppearanceChangeEvent FOnChange;
};
