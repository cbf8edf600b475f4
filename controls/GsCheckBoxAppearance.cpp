#include "controls/GsCheckBoxAppearance.h"
#include "imaging/Compositing.h"
#include "platform/SysUtils.h"
#include "platform/TBitmap.h"

GsCheckBoxAppearance::GsCheckBoxAppearance(GsAppearanceChangeEvent OnChange) {
    GsAppearanceChangeEvent child(this, &GsCheckBoxAppearance::ChildChanged);
    unchecked_ = std::make_unique<GsButtonAppearance>(child);
    checked_ = std::make_unique<GsButtonAppearance>(child);
    gray_ = std::make_unique<GsButtonAppearance>(child);
    onChange_ = OnChange;
}

GsCheckBoxAppearance::~GsCheckBoxAppearance() = default;

TBitmap* GsCheckBoxAppearance::GetStateBitmap(int CheckState, int StateIndex, int& UsedIndex) {
    UsedIndex = StateIndex;
    if (CheckState == cbChecked) {
        TBitmap* b = checked_->GetStateBitmap(CheckState, StateIndex, UsedIndex);
        if (!IsBitmapEmpty(b)) {
            UsedIndex += CheckedBase;
            return b;
        }
    }
    return unchecked_->GetStateBitmap(CheckState, StateIndex, UsedIndex);
}

void GsCheckBoxAppearance::ChildChanged(TObject* Sender, int Index) {
    auto* set = dynamic_cast<GsButtonAppearance*>(Sender);
    if (set == nullptr)
        throw EInvalidCast(L"Invalid class typecast");
    if (set == checked_.get())
        Index += CheckedBase;
    else if (set == gray_.get())
        Index += GrayBase;
    if (onChange_)
        onChange_(this, Index);
}

void GsCheckBoxAppearance::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<GsCheckBoxAppearance*>(Dest);
    if (d == nullptr) {
        GsCtrlAppearance::AssignTo(Dest);
        return;
    }
    d->unchecked_->Assign(unchecked_.get());
    d->checked_->Assign(checked_.get());
    d->gray_->Assign(gray_.get());
}
