// The parameters of one glowing caption, with the painters that draw it.
#pragma once
#include <cstdint>
#include <memory>
#include "imaging/TOuterGlowTextPainter.h"
#include "platform/Classes.h"
#include "platform/TColor.h"

class TFont;
class GsOuterGlowTextEffectPainter;

class GsTextRadiationEffect : public TPersistent {
public:
    explicit GsTextRadiationEffect(TNotifyEvent OnChange = TNotifyEvent());
    ~GsTextRadiationEffect() override;

    // Glow parameters, held by the glow painter. Setters report a change only when the value
    // differs.
    uint8_t Opacity() const;
    void SetOpacity(uint8_t Value);
    uint32_t Radius() const;
    void SetRadius(uint32_t Value);
    uint8_t Spread() const;
    void SetSpread(uint8_t Value);
    TColor Color() const;
    void SetColor(TColor Value);
    int RadiationX() const;
    void SetRadiationX(int Value);
    int RadiationY() const;
    void SetRadiationY(int Value);
    // Displacement of the whole caption (text and glow) when painted into a bitmap.
    int OffsetX() const { return FOffsetX; }
    void SetOffsetX(int Value);
    int OffsetY() const { return FOffsetY; }
    void SetOffsetY(int Value);
    // The owned font, configured in place (which reports nothing). SetFont copies another
    // font object into it and reports a change; the owned object is never exchanged.
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value);

    // What the controls call to measure and draw with this effect.
    GsOuterGlowTextEffectPainter* GetPainter() const { return FEffectPainter.get(); }
    // The glow painter holding the glow parameters.
    TOuterGlowTextPainter* GlowPainter() const { return FGlowPainter.get(); }

    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

protected:
    // Dest must be a GsTextRadiationEffect: takes every value and a copy of the font, then
    // reports one change.
    void AssignTo(TPersistent* Dest) override;
    void Changed();

private:
    int FOffsetX = 0;
    int FOffsetY = 0;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TOuterGlowTextPainter, TextPainterReleaser> FGlowPainter;
    std::unique_ptr<GsOuterGlowTextEffectPainter> FEffectPainter;
    TNotifyEvent FOnChange;
};
