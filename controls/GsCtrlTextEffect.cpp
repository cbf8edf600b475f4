/*
 * Relays a member's change one level up; without a handler the notice ends here.
 */
#include "controls/GsCtrlTextEffect.h"

void GsCtrlTextEffect::EffectChanged(TObject*) {
    if (FOnChange)
        FOnChange(this);
}
