// One button effect set per check state. Unchecked exists from the start; Checked and Grayed
// are created on first read as copies of Unchecked (Grayed with a clGray Raised font).
#pragma once
#include <memory>
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCtrlTextEffect.h"

class GsCheckBoxOuterGlowTextEffect : public GsCtrlTextEffect {
public:
    GsCheckBoxOuterGlowTextEffect();
    explicit GsCheckBoxOuterGlowTextEffect(TNotifyEvent OnChange);
    ~GsCheckBoxOuterGlowTextEffect() override;

    GsButtonOuterGlowTextEffect* Unchecked() const { return FUnchecked.get(); }
    GsButtonOuterGlowTextEffect* Checked();
    GsButtonOuterGlowTextEffect* Grayed();
    // The member takes a copy of Value (nothing happens when Value is the member itself).
    void SetUnchecked(GsButtonOuterGlowTextEffect* Value);
    void SetChecked(GsButtonOuterGlowTextEffect* Value);
    void SetGrayed(GsButtonOuterGlowTextEffect* Value);

    // CheckState 1: Checked's painter, 2: Grayed's, anything else Unchecked's.
    GsOuterGlowTextEffectPainter* GetStatePainter(int CheckState, int StateIndex) override;
    // The button set for a check state, by the same rule.
    GsButtonOuterGlowTextEffect* CheckStateEffect(int CheckState);

protected:
    // Dest must be a GsCheckBoxOuterGlowTextEffect.
    void AssignTo(TPersistent* Dest) override;

private:
    std::unique_ptr<GsButtonOuterGlowTextEffect> NewMember();
    void SetMember(GsButtonOuterGlowTextEffect* Member, GsButtonOuterGlowTextEffect* Value);

    std::unique_ptr<GsButtonOuterGlowTextEffect> FChecked;
    std::unique_ptr<GsButtonOuterGlowTextEffect> FUnchecked;
    std::unique_ptr<GsButtonOuterGlowTextEffect> FGrayed;
};
