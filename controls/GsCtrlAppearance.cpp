/*
 * Defines the virtual destructor of the abstract picture set base outside its header.
 */
#include "controls/GsCtrlAppearance.h"

GsCtrlAppearance::~GsCtrlAppearance() = default;
