/*
 * Creates the control's canvas along with it and frees both together.
 */
#include "platform/TGraphicControl.h"

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), canvas_(new TControlCanvas(this)) {}

TGraphicControl::~TGraphicControl() = default;
