// A windowless text: caption in the label's font, optionally on its own colour.
#pragma once
#include "platform/TGraphicControl.h"

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);

    // Transparent: only the text is drawn, what lies beneath shows around it.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout Value);
    // Wrapped lines keep the width; AutoSize then only fits the height.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);

    // The text's extent in the label's font (width kept when wrapping).
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;

protected:
    void Paint() override;

private:
    UINT TextFlags() const;

    bool transparent_ = false;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
};
