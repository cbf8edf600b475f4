#include "controls/GsButton.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/TBitmap.h"
#include "platform/TFont.h"
#include "platform/TForm.h"

GsButton::GsButton(TComponent* AOwner) : GsCustomButton(AOwner) {
    appearance_ = std::make_unique<GsButtonAppearance>(GsAppearanceChangeEvent(
        static_cast<GsCustomButton*>(this), &GsCustomButton::AppearanceChanged));
    textEffect_ = std::make_unique<GsButtonOuterGlowTextEffect>();
    Font()->SetOnChange(TNotifyEvent(this, &GsButton::FontChanged));
}

GsButton::~GsButton() = default;

void GsButton::FontChanged(TObject*) {
    textEffect_->Raised()->SetFont(Font());
}

TBitmap* GsButton::NaturalPicture() {
    return appearance_->Raised();
}

TBitmap* GsButton::StatePicture(int FaceState, int& UsedIndex) {
    return appearance_->GetStateBitmap(0, FaceState, UsedIndex);
}

GsOuterGlowTextEffectPainter* GsButton::GetTextPainter(int StateIndex) {
    return textEffect_->GetStatePainter(0, StateIndex);
}

void GsButton::KeyDown(unsigned short& Key, TShiftState Shift) {
    const bool first = !FKeyPressed;
    GsCustomButton::KeyDown(Key, Shift);
    if (first && (Key == VK_SPACE || Key == VK_RETURN) && !Shift.Contains(ssAlt) && Enabled())
        Click();
}

void GsButton::Click() {
    if (TCustomForm* form = GetParentForm(this, true))
        form->SetModalResult(modalResult_);
    GsCustomButton::Click();
}
