/*
 * Gathers what shapes one glowing caption: the glow settings live in the glow painter, the font
 * and offsets here. Setters compare with the stored value first and end in Changed, which calls
 * the owner's handler if there is one. Drawing goes through the adapter, which reads the font and
 * offsets back from this object and hands the work to the glow painter.
 */
#include "controls/GsTextRadiationEffect.h"
#include "controls/GsOuterGlowTextEffectPainter.h"
#include "platform/TFont.h"

// The adapter only stores this pointer here; it reads the font and the glow painter when it
// measures or draws, after construction is complete.
GsTextRadiationEffect::GsTextRadiationEffect(TNotifyEvent OnChange)
    : FFont(std::make_unique<TFont>()), FGlowPainter(new TOuterGlowTextPainter),
      FEffectPainter(std::make_unique<GsOuterGlowTextEffectPainter>(this)), FOnChange(OnChange) {}

// Defined here because the header only declares TFont and the adapter, and unique_ptr needs their
// full types to delete them.
GsTextRadiationEffect::~GsTextRadiationEffect() = default;

uint8_t GsTextRadiationEffect::Opacity() const {
    return FGlowPainter->Opacity();
}

void GsTextRadiationEffect::SetOpacity(uint8_t Value) {
    if (Value == FGlowPainter->Opacity())
        return;
    FGlowPainter->SetOpacity(Value);
    Changed();
}

uint32_t GsTextRadiationEffect::Radius() const {
    return FGlowPainter->Radius();
}

void GsTextRadiationEffect::SetRadius(uint32_t Value) {
    if (Value == FGlowPainter->Radius())
        return;
    FGlowPainter->SetRadius(Value);
    Changed();
}

uint8_t GsTextRadiationEffect::Spread() const {
    return FGlowPainter->Spread();
}

void GsTextRadiationEffect::SetSpread(uint8_t Value) {
    if (Value == FGlowPainter->Spread())
        return;
    FGlowPainter->SetSpread(Value);
    Changed();
}

TColor GsTextRadiationEffect::Color() const {
    return FGlowPainter->Color();
}

void GsTextRadiationEffect::SetColor(TColor Value) {
    if (Value == FGlowPainter->Color())
        return;
    FGlowPainter->SetColor(Value);
    Changed();
}

int GsTextRadiationEffect::RadiationX() const {
    return FGlowPainter->Radiation().X;
}

void GsTextRadiationEffect::SetRadiationX(int Value) {
    // The painter takes both distances as one point, so the current one is read and written back
    // with only X replaced.
    TPoint p = FGlowPainter->Radiation();
    if (Value == p.X)
        return;
    p.X = Value;
    FGlowPainter->SetRadiation(p);
    Changed();
}

int GsTextRadiationEffect::RadiationY() const {
    return FGlowPainter->Radiation().Y;
}

void GsTextRadiationEffect::SetRadiationY(int Value) {
    TPoint p = FGlowPainter->Radiation();
    if (Value == p.Y)
        return;
    p.Y = Value;
    FGlowPainter->SetRadiation(p);
    Changed();
}

void GsTextRadiationEffect::SetOffsetX(int Value) {
    if (Value == FOffsetX)
        return;
    FOffsetX = Value;
    Changed();
}

void GsTextRadiationEffect::SetOffsetY(int Value) {
    if (Value == FOffsetY)
        return;
    FOffsetY = Value;
    Changed();
}

void GsTextRadiationEffect::SetFont(TFont* Value) {
    // Passing the owned font back in reports nothing, even after it was edited in place.
    if (Value == FFont.get())
        return;
    FFont->Assign(Value);
    Changed();
}

void GsTextRadiationEffect::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<GsTextRadiationEffect*>(Dest);
    if (!d) {
        TPersistent::AssignTo(Dest);
        return;
    }
    // Goes straight to the target's painter, since the target's setters would each report a
    // change.
    TOuterGlowTextPainter* g = d->FGlowPainter.get();
    g->SetOpacity(Opacity());
    g->SetRadius(Radius());
    g->SetSpread(Spread());
    g->SetColor(Color());
    d->FOffsetX = FOffsetX;
    d->FOffsetY = FOffsetY;
    g->SetRadiation(FGlowPainter->Radiation());
    // Assigning an effect to itself skips the font copy but still reports a change.
    if (d != this)
        d->FFont->Assign(FFont.get());
    // This calls the target's own handler; handlers are not copied.
    d->Changed();
}

void GsTextRadiationEffect::Changed() {
    if (FOnChange)
        FOnChange(this);
}
