/*
 * Lends the paint DC to the canvas for one Paint call and detaches it afterwards, even when Paint
 * throws.
 */
#include "platform/TCustomControl.h"

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), canvas_(new TControlCanvas(this)) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC DC) {
    canvas_->FreeHandle();
    canvas_->SetHandle(DC);
    struct Detach {
        TControlCanvas* c;
        ~Detach() { c->SetHandle(nullptr); }
    } detach{canvas_.get()};
    Paint();
}
