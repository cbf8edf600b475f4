// A windowless control, painted by its parent onto the parent's window.
#pragma once
#include "platform/TWinControl.h"

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;

    TCanvas* Canvas() const { return canvas_.get(); }

protected:
    friend class TWinControl;
    // Paints the control on Canvas, with (0, 0) its top-left corner.
    virtual void Paint() {}

private:
    std::unique_ptr<TControlCanvas> canvas_;
};
