// A windowless text: caption in the label's font, optionally on its own colour.
#pragma once
#include "platform/TGraphicControl.h"

// Where a single-line text too wide for its label is cut: nowhere (the glyphs are clipped) or at
// its end, with an ellipsis.
enum TEllipsisPosition { epNone, epEndEllipsis };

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

    TEllipsisPosition EllipsisPosition() const { return ellipsis_; }
    void SetEllipsisPosition(TEllipsisPosition Value);
    // The widest an auto-sized single-line label grows; 0: as wide as its text.
    int MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(int Value);
    // The text is wider than MaxWidth: not all of it shows.
    bool TextCut() const { return textCut_; }
    // What Paint draws: the caption, or with epEndEllipsis on one line the longest start of it
    // that fits the label's width with "\u2026" after it.
    std::wstring ShownText() const;

    // The text's extent in the label's font (width kept when wrapping), at most MaxWidth wide.
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;

protected:
    void Paint() override;

private:
    UINT TextFlags() const;

    bool transparent_ = false;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    TEllipsisPosition ellipsis_ = epNone;
    int maxWidth_ = 0;
    bool textCut_ = false;
};
