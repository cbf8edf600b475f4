// Base of the caption effect sets: forwards its members' change notices.
#pragma once
#include "platform/Classes.h"

class GsOuterGlowTextEffectPainter;

class GsCtrlTextEffect : public TPersistent {
public:
    GsCtrlTextEffect() = default;
    explicit GsCtrlTextEffect(TNotifyEvent OnChange) : FOnChange(OnChange) {}

    // The painter for a check state (0 unchecked, 1 checked, 2 grayed) and face state
    // (GsFaceState, 0..5). Members that do not exist yet are created.
    virtual GsOuterGlowTextEffectPainter* GetStatePainter(int CheckState, int StateIndex) = 0;

    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

protected:
    // Handler given to member effects: reports a change with the set as Sender.
    void EffectChanged(TObject* Sender);
    TNotifyEvent MemberHandler() { return TNotifyEvent(this, &GsCtrlTextEffect::EffectChanged); }

    TNotifyEvent FOnChange;
};
