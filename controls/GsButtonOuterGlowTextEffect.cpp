/*
 * Holds the caption effects of the six face states and hands out the painter for one of them.
 * Raised is the template: another state is built from it when first asked for, whether by a
 * getter, a setter, a painter request or a copy of the whole set. From then on that state lives on
 * its own. Members report changes to this set, which forwards them to its own handler.
 */
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCtrlAppearance.h"
#include "controls/GsOuterGlowTextEffectPainter.h"
#include "platform/TFont.h"

GsButtonOuterGlowTextEffect::GsButtonOuterGlowTextEffect() : FRaised(NewMember()) {}

GsButtonOuterGlowTextEffect::GsButtonOuterGlowTextEffect(TNotifyEvent OnChange)
    : GsCtrlTextEffect(OnChange), FRaised(NewMember()) {}

GsButtonOuterGlowTextEffect::~GsButtonOuterGlowTextEffect() = default;

std::unique_ptr<GsTextRadiationEffect> GsButtonOuterGlowTextEffect::NewMember() {
    // The handler points at this set, so a member must not outlive it; owning the members here
    // ensures that.
    return std::make_unique<GsTextRadiationEffect>(MemberHandler());
}

GsTextRadiationEffect* GsButtonOuterGlowTextEffect::Sunken() {
    if (!FSunken) {
        FSunken = NewMember();
        // The glow settings stay at a new member's defaults, since only the font is taken over.
        FSunken->SetFont(FRaised->Font());
    }
    return FSunken.get();
}

GsTextRadiationEffect* GsButtonOuterGlowTextEffect::Hovered() {
    if (!FHovered) {
        FHovered = NewMember();
        // This is a snapshot: later changes to Raised do not reach Hovered any more.
        FHovered->Assign(FRaised.get());
    }
    return FHovered.get();
}

GsTextRadiationEffect* GsButtonOuterGlowTextEffect::Disabled() {
    if (!FDisabled) {
        FDisabled = NewMember();
        FDisabled->Assign(FRaised.get());
        // The colour has to come after Assign, which would otherwise overwrite it with Raised's.
        FDisabled->Font()->SetColor(clGrayText);
    }
    return FDisabled.get();
}

GsTextRadiationEffect* GsButtonOuterGlowTextEffect::Focused() {
    if (!FFocused) {
        FFocused = NewMember();
        FFocused->Assign(FRaised.get());
    }
    return FFocused.get();
}

GsTextRadiationEffect* GsButtonOuterGlowTextEffect::Active() {
    if (!FActive) {
        FActive = NewMember();
        FActive->Assign(FRaised.get());
    }
    return FActive.get();
}

void GsButtonOuterGlowTextEffect::SetMember(GsTextRadiationEffect* Member,
                                            GsTextRadiationEffect* Value) {
    // Setters fetch the member through its getter, so a missing one is first built from Raised and
    // then overwritten by Value.
    if (Value != Member)
        Member->Assign(Value);
}

void GsButtonOuterGlowTextEffect::SetSunken(GsTextRadiationEffect* Value) {
    SetMember(Sunken(), Value);
}

void GsButtonOuterGlowTextEffect::SetHovered(GsTextRadiationEffect* Value) {
    SetMember(Hovered(), Value);
}

void GsButtonOuterGlowTextEffect::SetDisabled(GsTextRadiationEffect* Value) {
    SetMember(Disabled(), Value);
}

void GsButtonOuterGlowTextEffect::SetFocused(GsTextRadiationEffect* Value) {
    SetMember(Focused(), Value);
}

void GsButtonOuterGlowTextEffect::SetActive(GsTextRadiationEffect* Value) {
    SetMember(Active(), Value);
}

GsTextRadiationEffect* GsButtonOuterGlowTextEffect::StateEffect(int StateIndex) {
    switch (StateIndex) {
    case fsSunken:
        return Sunken();
    case fsHovered:
        return Hovered();
    case fsDisabled:
        return Disabled();
    case fsFocused:
        return Focused();
    case fsActive:
        return Active();
    default:
        return Raised();
    }
}

GsOuterGlowTextEffectPainter* GsButtonOuterGlowTextEffect::GetStatePainter(int, int StateIndex) {
    // Painting a state for the first time is enough to create its effect and so cut it off from
    // later changes to Raised.
    return StateEffect(StateIndex)->GetPainter();
}

void GsButtonOuterGlowTextEffect::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<GsButtonOuterGlowTextEffect*>(Dest);
    if (!d) {
        TPersistent::AssignTo(Dest);
        return;
    }
    d->Raised()->Assign(Raised());
    // The getters also create the missing states of the source. After a copy, the source's other
    // states no longer pick up changes to its Raised either.
    d->Sunken()->Assign(Sunken());
    d->Hovered()->Assign(Hovered());
    d->Disabled()->Assign(Disabled());
    d->Focused()->Assign(Focused());
    d->Active()->Assign(Active());
}
