/*
 * Chooses a caption painter in two steps: the check state picks a button effect set, and the face
 * state picks a member within it. Checked and Grayed start as copies of Unchecked when first
 * needed and are independent afterwards. Change notices climb from the single effect through its
 * button set to this set and then to its handler.
 */
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "controls/GsCtrlAppearance.h"
#include "platform/TFont.h"

GsCheckBoxOuterGlowTextEffect::GsCheckBoxOuterGlowTextEffect() : FUnchecked(NewMember()) {}

GsCheckBoxOuterGlowTextEffect::GsCheckBoxOuterGlowTextEffect(TNotifyEvent OnChange)
    : GsCtrlTextEffect(OnChange), FUnchecked(NewMember()) {}

GsCheckBoxOuterGlowTextEffect::~GsCheckBoxOuterGlowTextEffect() = default;

std::unique_ptr<GsButtonOuterGlowTextEffect> GsCheckBoxOuterGlowTextEffect::NewMember() {
    // Each button set gets this set's handler, so listeners see this set as Sender and not the
    // member that changed.
    return std::make_unique<GsButtonOuterGlowTextEffect>(MemberHandler());
}

GsButtonOuterGlowTextEffect* GsCheckBoxOuterGlowTextEffect::Checked() {
    if (!FChecked) {
        FChecked = NewMember();
        // Copying a button set creates all its face states on both sides. From here on,
        // Unchecked's other states no longer follow its Raised effect.
        FChecked->Assign(FUnchecked.get());
    }
    return FChecked.get();
}

GsButtonOuterGlowTextEffect* GsCheckBoxOuterGlowTextEffect::Grayed() {
    if (!FGrayed) {
        FGrayed = NewMember();
        FGrayed->Assign(FUnchecked.get());
        // The copy has already created the other face states, so this colour reaches Raised alone;
        // Hovered, for instance, keeps the colour it had in Unchecked.
        FGrayed->Raised()->Font()->SetColor(clGray);
    }
    return FGrayed.get();
}

void GsCheckBoxOuterGlowTextEffect::SetMember(GsButtonOuterGlowTextEffect* Member,
                                              GsButtonOuterGlowTextEffect* Value) {
    if (Value != Member)
        Member->Assign(Value);
}

void GsCheckBoxOuterGlowTextEffect::SetUnchecked(GsButtonOuterGlowTextEffect* Value) {
    SetMember(FUnchecked.get(), Value);
}

void GsCheckBoxOuterGlowTextEffect::SetChecked(GsButtonOuterGlowTextEffect* Value) {
    SetMember(Checked(), Value);
}

void GsCheckBoxOuterGlowTextEffect::SetGrayed(GsButtonOuterGlowTextEffect* Value) {
    SetMember(Grayed(), Value);
}

GsButtonOuterGlowTextEffect* GsCheckBoxOuterGlowTextEffect::CheckStateEffect(int CheckState) {
    switch (CheckState) {
    case cbChecked:
        return Checked();
    case cbGrayed:
        return Grayed();
    default:
        return Unchecked();
    }
}

GsOuterGlowTextEffectPainter* GsCheckBoxOuterGlowTextEffect::GetStatePainter(int CheckState,
                                                                             int StateIndex) {
    // For check state 2 and face state 3 this takes the Grayed set and then its Disabled painter.
    // The button set ignores the check state passed along.
    return CheckStateEffect(CheckState)->GetStatePainter(CheckState, StateIndex);
}

void GsCheckBoxOuterGlowTextEffect::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<GsCheckBoxOuterGlowTextEffect*>(Dest);
    if (!d) {
        TPersistent::AssignTo(Dest);
        return;
    }
    d->Unchecked()->Assign(Unchecked());
    // Checked and Grayed are created on both sides if missing, then overwritten in the
    // destination.
    d->Checked()->Assign(Checked());
    d->Grayed()->Assign(Grayed());
}
