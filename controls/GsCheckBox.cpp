#include "controls/GsCheckBox.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/TBitmap.h"
#include "platform/TFont.h"

GsCheckBox::GsCheckBox(TComponent* AOwner) : GsCustomButton(AOwner) {
    appearance_ = std::make_unique<GsCheckBoxAppearance>(GsAppearanceChangeEvent(
        static_cast<GsCustomButton*>(this), &GsCustomButton::AppearanceChanged));
    textEffect_ = std::make_unique<GsCheckBoxOuterGlowTextEffect>();
    Font()->SetOnChange(TNotifyEvent(this, &GsCheckBox::FontChanged));
}

GsCheckBox::~GsCheckBox() = default;

void GsCheckBox::FontChanged(TObject*) {
    textEffect_->Unchecked()->Raised()->SetFont(Font());
}

bool GsCheckBox::GetChecked() {
    return state_ == cbChecked;
}

void GsCheckBox::SetChecked(bool Value) {
    if (Value == GetChecked())
        return;
    state_ = Value ? cbChecked : cbUnchecked;
    Invalidate();
}

void GsCheckBox::SetState(TCheckBoxState Value) {
    if (Value == state_)
        return;
    state_ = Value;
    Invalidate();
}

void GsCheckBox::SetTextEffect(GsCheckBoxOuterGlowTextEffect* Value) {
    textEffect_->Assign(Value);
    Invalidate();
}

void GsCheckBox::Click() {
    switch (state_) {
    case cbUnchecked:
        SetState(allowGrayed_ ? cbGrayed : cbChecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    default:
        SetState(cbUnchecked);
        break;
    }
    GsCustomButton::Click();
}

void GsCheckBox::KeyPress(wchar_t& Key) {
    GsCustomButton::KeyPress(Key);
    if (Key == L' ')
        Click();
}

TBitmap* GsCheckBox::NaturalPicture() {
    return appearance_->Unchecked()->Raised();
}

TBitmap* GsCheckBox::StatePicture(int FaceState, int& UsedIndex) {
    return appearance_->GetStateBitmap(state_, FaceState, UsedIndex);
}

GsOuterGlowTextEffectPainter* GsCheckBox::GetTextPainter(int StateIndex) {
    return textEffect_->GetStatePainter(state_, StateIndex);
}
