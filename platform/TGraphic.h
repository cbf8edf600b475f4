// Base of pictures that a canvas can draw (the layer has one kind: TBitmap).
#pragma once
#include "platform/Classes.h"

class TCanvas;

class TGraphic : public TPersistent {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;

    TNotifyEvent OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent Value) { onChange_ = Value; }

protected:
    friend class TCanvas;
    // Draws the whole picture into Rect of the canvas, stretched to fit.
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
    virtual void Changed();

private:
    TNotifyEvent onChange_;
};
