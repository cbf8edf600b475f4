/*
 * Keeps the check state and uses it to choose both the picture and the caption effect for the
 * shared button painting. A click or a typed space moves to the next check state, and a real
 * change of state asks for a repaint.
 */
#include "controls/GsCheckBox.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/TBitmap.h"
#include "platform/TFont.h"

GsCheckBox::GsCheckBox(TComponent* AOwner) : GsCustomButton(AOwner) {
    FAppearance = std::make_unique<GsCheckBoxAppearance>(GsAppearanceChangeEvent(
        static_cast<GsCustomButton*>(this), &GsCustomButton::AppearanceChanged));
    FTextEffect = std::make_unique<GsCheckBoxOuterGlowTextEffect>();
    Font()->SetOnChange(TNotifyEvent(this, &GsCheckBox::FontChanged));
}

GsCheckBox::~GsCheckBox() = default;

void GsCheckBox::FontChanged(TObject*) {
    FTextEffect->Unchecked()->Raised()->SetFont(Font());
}

bool GsCheckBox::GetChecked() {
    return FState == cbChecked;
}

void GsCheckBox::SetChecked(bool Value) {
    // Grayed counts as not checked, so passing false to a grayed box returns here and leaves it
    // grayed.
    if (Value == GetChecked())
        return;
    FState = Value ? cbChecked : cbUnchecked;
    Invalidate();
}

void GsCheckBox::SetState(TCheckBoxState Value) {
    if (Value == FState)
        return;
    FState = Value;
    Invalidate();
}

void GsCheckBox::SetTextEffect(GsCheckBoxOuterGlowTextEffect* Value) {
    FTextEffect->Assign(Value);
    // The constructor gives the effect set no change handler, so the repaint is requested here.
    Invalidate();
}

void GsCheckBox::Click() {
    switch (FState) {
    case cbUnchecked:
        // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it grayed
        // is skipped. A box set to grayed from code still goes on to checked.
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    default:
        SetState(cbUnchecked);
        break;
    }
    // The state changes first, so whatever the base click runs already sees the new one.
    GsCustomButton::Click();
}

void GsCheckBox::KeyPress(wchar_t& Key) {
    GsCustomButton::KeyPress(Key);
    if (Key == L' ')
        Click();
}

TBitmap* GsCheckBox::NaturalPicture() {
    return FAppearance->Unchecked()->Raised();
}

TBitmap* GsCheckBox::StatePicture(int FaceState, int& UsedIndex) {
    return FAppearance->GetStateBitmap(FState, FaceState, UsedIndex);
}

GsOuterGlowTextEffectPainter* GsCheckBox::GetTextPainter(int StateIndex) {
    // Unlike the pictures, captions have their own grayed set: a grayed box shows an Unchecked
    // picture with a Grayed caption.
    return FTextEffect->GetStatePainter(FState, StateIndex);
}
