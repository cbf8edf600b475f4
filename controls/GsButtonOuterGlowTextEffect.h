// One caption effect per face state. Raised exists from the start; the others are created on
// first read, initialised from Raised as it is at that moment.
#pragma once
#include <memory>
#include "controls/GsCtrlTextEffect.h"
#include "controls/GsTextRadiationEffect.h"

class GsButtonOuterGlowTextEffect : public GsCtrlTextEffect {
public:
    GsButtonOuterGlowTextEffect();
    explicit GsButtonOuterGlowTextEffect(TNotifyEvent OnChange);
    ~GsButtonOuterGlowTextEffect() override;

    GsTextRadiationEffect* Raised() const { return FRaised.get(); }
    // Created on first read: Sunken takes only Raised's font; Hovered, Focused and Active are
    // full copies; Disabled is a full copy with the font colour clGrayText.
    GsTextRadiationEffect* Sunken();
    GsTextRadiationEffect* Hovered();
    GsTextRadiationEffect* Disabled();
    GsTextRadiationEffect* Focused();
    GsTextRadiationEffect* Active();
    // The member takes a copy of Value (nothing happens when Value is the member itself).
    void SetSunken(GsTextRadiationEffect* Value);
    void SetHovered(GsTextRadiationEffect* Value);
    void SetDisabled(GsTextRadiationEffect* Value);
    void SetFocused(GsTextRadiationEffect* Value);
    void SetActive(GsTextRadiationEffect* Value);

    // CheckState is ignored; StateIndex 1..5 picks Sunken..Active, anything else Raised.
    GsOuterGlowTextEffectPainter* GetStatePainter(int CheckState, int StateIndex) override;
    // The member for a face state, by the same rule.
    GsTextRadiationEffect* StateEffect(int StateIndex);

protected:
    // Dest must be a GsButtonOuterGlowTextEffect; every member of both sides ends up created.
    void AssignTo(TPersistent* Dest) override;

private:
    std::unique_ptr<GsTextRadiationEffect> NewMember();
    void SetMember(GsTextRadiationEffect* Member, GsTextRadiationEffect* Value);

    std::unique_ptr<GsTextRadiationEffect> FRaised;
    std::unique_ptr<GsTextRadiationEffect> FSunken;
    std::unique_ptr<GsTextRadiationEffect> FHovered;
    std::unique_ptr<GsTextRadiationEffect> FDisabled;
    std::unique_ptr<GsTextRadiationEffect> FFocused;
    std::unique_ptr<GsTextRadiationEffect> FActive;
};
