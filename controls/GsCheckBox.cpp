/*
 * Adds three check states to the skinned base: FState picks the picture set and caption effects,
 * while the base's face state picks the member within them. Clicks and Space both go through
 * Click, which moves the state on before the base's click runs. PaintFace ends in UpdateFocusCue,
 * which shows, moves or hides a dotted frame on the parent to suit the face just painted.
 */
#include "controls/GsCheckBox.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "controls/GsFocusFrame.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/TBitmap.h"
#include "platform/TFont.h"

GsCheckBox::GsCheckBox(TComponent* AOwner)
    : GsCustomButton(AOwner), FFocusMargin(GsFocusFrame::Margin) {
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
    Invalidate();
}

void GsCheckBox::Click() {
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it grayed is
    // passed over, though a box set to grayed by code still goes on to checked.
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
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
    return FAppearance->Unchecked()->Raised();
}

TBitmap* GsCheckBox::StatePicture(int FaceState, int& UsedIndex) {
    return FAppearance->GetStateBitmap(FState, FaceState, UsedIndex);
}

GsOuterGlowTextEffectPainter* GsCheckBox::GetTextPainter(int StateIndex) {
    return FTextEffect->GetStatePainter(FState, StateIndex);
}

void GsCheckBox::SetFocusFrameMargin(int Value) {
    if (Value == FFocusMargin)
        return;
    FFocusMargin = Value;
    UpdateFocusCue();
}

void GsCheckBox::SetFocusLabel(TControl* Label) {
    FFocusLabel = Label;
    UpdateFocusCue();
}

GsFocusFrame* GsCheckBox::FocusCue() const {
    // Owned by the box; the parent may have deleted it first (it then left the box's list).
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* frame = dynamic_cast<GsFocusFrame*>(Components(i)))
            return frame;
    return nullptr;
}

void GsCheckBox::PaintFace() {
    GsCustomButton::PaintFace();
    UpdateFocusCue();
}

void GsCheckBox::DoExit() {
    GsCustomButton::DoExit();
    UpdateFocusCue();
}

void GsCheckBox::UpdateFocusCue() {
    // The csDestroying test keeps a repaint or loss of focus during destruction from creating a
    // new owned frame.
    const bool needed =
        FocusUnseenInFace() && Parent() && Visible() && !ComponentState().Contains(csDestroying);
    GsFocusFrame* frame = FocusCue();
    if (!needed) {
        // The frame is hidden, not deleted, so FocusCue finds it again at the next need.
        if (frame)
            frame->Surround(TRect(), false);
        return;
    }
    if (!frame)
        frame = new GsFocusFrame(this);
    if (frame->Parent() != Parent())
        frame->SetParent(Parent());
    TRect around = BoundsRect();
    // Both rectangles are in parent coordinates, so they can be joined only under the same parent.
    // A box at 10, 10, 26, 26 and a label at 30, 8, 90, 28 give 10, 8, 90, 28, before the margin
    // is applied.
    if (FFocusLabel && FFocusLabel->Parent() == Parent())
        around = UnionBounds(around, FFocusLabel->BoundsRect());
    frame->Surround(around, true, FFocusMargin);
}
