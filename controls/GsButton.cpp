#include "controls/GsButton.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/TBitmap.h"
#include "platform/TFont.h"
#include "platform/TForm.h"

int ChooseFaceState(bool Enabled, bool Focused, bool KeyPressed, bool Hovered, bool MousePressed) {
    if (!Enabled)
        return fsDisabled;
    if (Focused)
        return Hovered ? fsActive : fsFocused;
    if (KeyPressed)
        return fsSunken;
    if (Hovered)
        return MousePressed ? fsSunken : fsHovered;
    return fsRaised;
}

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

void GsButton::UpdateFaceState() {
    FFaceState = ChooseFaceState(Enabled(), Focused(), FKeyPressed, FHovered, FMousePressed);
}

void GsButton::PaintFace() {
    UpdateFaceState();
    int used = 0;
    TBitmap face;
    face.Assign(appearance_->GetStateBitmap(0, FFaceState, used));
    RenderFace(&face, used);
    FLastPaintedIndex = used;
}

void GsButton::Paint() {
    PaintFace();
}

void GsButton::GetNaturalSize(int& AWidth, int& AHeight) {
    AWidth = appearance_->Raised()->Width();
    AHeight = appearance_->Raised()->Height();
}

bool GsButton::CanAutoSize(int& NewWidth, int& NewHeight) {
    // Always proposes the Raised size: a size given through SetBounds never wins over it.
    TBitmap* raised = appearance_->Raised();
    NewWidth = raised->Width();
    NewHeight = raised->Height();
    return true;
}

GsOuterGlowTextEffectPainter* GsButton::GetTextPainter(int StateIndex) {
    return textEffect_->GetStatePainter(0, StateIndex);
}

void GsButton::Click() {
    if (TCustomForm* form = GetParentForm(this, true))
        form->SetModalResult(modalResult_);
    GsCustomButton::Click();
}
