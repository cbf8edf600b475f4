/*
 * Passes a picture's change on to its OnChange handler, if set.
 */
#include "platform/TGraphic.h"

void TGraphic::Changed() {
    if (onChange_)
        onChange_(this);
}
