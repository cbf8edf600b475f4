// Six state bitmaps of a push button, with a fixed fall-back order for empty ones.
#pragma once
#include "controls/GsCtrlAppearance.h"
#include <array>
#include <memory>

class GsButtonAppearance : public GsCtrlAppearance {
public:
    static constexpr int StateCount = 6;

    explicit GsButtonAppearance(GsAppearanceChangeEvent OnChange = nullptr);
    ~GsButtonAppearance() override;

    // Owned bitmaps; load pictures into them in place.
    TBitmap* Raised() const { return FBitmaps[fsRaised].get(); }
    TBitmap* Sunken() const { return FBitmaps[fsSunken].get(); }
    TBitmap* Hovered() const { return FBitmaps[fsHovered].get(); }
    TBitmap* Disabled() const { return FBitmaps[fsDisabled].get(); }
    TBitmap* Focused() const { return FBitmaps[fsFocused].get(); }
    TBitmap* Active() const { return FBitmaps[fsActive].get(); }
    void SetRaised(TBitmap* Value) { SetStateBitmap(fsRaised, Value); }
    void SetSunken(TBitmap* Value) { SetStateBitmap(fsSunken, Value); }
    void SetHovered(TBitmap* Value) { SetStateBitmap(fsHovered, Value); }
    void SetDisabled(TBitmap* Value) { SetStateBitmap(fsDisabled, Value); }
    void SetFocused(TBitmap* Value) { SetStateBitmap(fsFocused, Value); }
    void SetActive(TBitmap* Value) { SetStateBitmap(fsActive, Value); }

    // The owned bitmap of Index (0..5) takes a copy of Bitmap.
    void SetStateBitmap(int Index, TBitmap* Bitmap);

    // Empty states fall back: Sunken, Focused, Active to Hovered; Hovered, Disabled to
    // Raised. CheckState is not used.
    TBitmap* GetStateBitmap(int CheckState, int StateIndex, int& UsedIndex) override;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void BitmapChanged(TObject* Sender);

    std::array<std::unique_ptr<TBitmap>, StateCount> FBitmaps;
    GsAppearanceChangeEvent FOnChange;
};
