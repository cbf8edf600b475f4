// A solid or hollow brush with its own HBRUSH, rebuilt after every change.
#pragma once
#include "platform/Handles.h"
#include "platform/TColor.h"
#include "platform/TGraphicsObject.h"

enum TBrushStyle { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
public:
    void Assign(TPersistent* Source) override;

    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle Value);

    // The HBRUSH for the current attributes (a hollow brush for bsClear), owned by the brush.
    HBRUSH Handle() const;

protected:
    void Changed() override;

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    mutable UniqueBrush handle_;
};
