/*
 * Passes a change on to the handler set, if there is one.
 */
#include "platform/TGraphicsObject.h"

void TGraphicsObject::Changed() {
    if (onChange_)
        onChange_(this);
}
