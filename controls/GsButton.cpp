/*
 * Gives the skinned base one set of six pictures and six caption effects, and turns a click into
 * the parent form's modal result. The base's painting calls StatePicture and GetTextPainter for
 * what to show. PaintFace lets that painting finish and adds a dotted frame only when the skin
 * left the focus invisible.
 */
#include "controls/GsButton.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsFocusFrame.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/TBitmap.h"
#include "platform/TFont.h"
#include "platform/TForm.h"

GsButton::GsButton(TComponent* AOwner) : GsCustomButton(AOwner) {
    FAppearance = std::make_unique<GsButtonAppearance>(GsAppearanceChangeEvent(
        static_cast<GsCustomButton*>(this), &GsCustomButton::AppearanceChanged));
    FTextEffect = std::make_unique<GsButtonOuterGlowTextEffect>();
    Font()->SetOnChange(TNotifyEvent(this, &GsButton::FontChanged));
}

GsButton::~GsButton() = default;

void GsButton::SetFocusFrameInset(int Value) {
    if (Value == FFocusInset)
        return;
    FFocusInset = Value;
    Invalidate();
}

void GsButton::FontChanged(TObject*) {
    FTextEffect->Raised()->SetFont(Font());
}

TBitmap* GsButton::NaturalPicture() {
    return FAppearance->Raised();
}

TBitmap* GsButton::StatePicture(int FaceState, int& UsedIndex) {
    return FAppearance->GetStateBitmap(0, FaceState, UsedIndex);
}

GsOuterGlowTextEffectPainter* GsButton::GetTextPainter(int StateIndex) {
    return FTextEffect->GetStatePainter(0, StateIndex);
}

void GsButton::PaintFace() {
    GsCustomButton::PaintFace();
    // Asked after the base has painted, because the answer compares the face state and bitmap
    // index that paint has just stored.
    if (!FocusUnseenInFace())
        return;
    // The face is the shown picture as far as it covers the button.
    int used = 0;
    const TBitmap* shown = StatePicture(FFaceState, used);
    const int right = shown->Width() < Width() ? shown->Width() : Width();
    const int bottom = shown->Height() < Height() ? shown->Height() : Height();
    // An 80 x 24 picture on a 100 x 30 button with inset 3 gives the frame 3, 3, 77, 21; inset 12
    // leaves no height, and nothing is drawn.
    const RECT inside{FFocusInset, FFocusInset, right - FFocusInset, bottom - FFocusInset};
    if (inside.right > inside.left && inside.bottom > inside.top)
        GsFocusFrame::Draw(Canvas()->Handle(), inside);
}

void GsButton::KeyDown(unsigned short& Key, TShiftState Shift) {
    // Read before the base call, which sets FKeyPressed: afterwards a first press and an
    // auto-repeat would look alike.
    const bool first = !FKeyPressed;
    GsCustomButton::KeyDown(Key, Shift);
    if (first && (Key == VK_SPACE || Key == VK_RETURN) && !Shift.Contains(ssAlt) && Enabled())
        Click();
}

void GsButton::Click() {
    if (TCustomForm* form = GetParentForm(this, true))
        form->SetModalResult(FModalResult);
    GsCustomButton::Click();
}
