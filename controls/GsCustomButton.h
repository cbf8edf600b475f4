// Common base of the skinned button and check box: composes a state bitmap over the
// background beneath the control and draws the caption with the state's text effect.
#pragma once
#include "controls/GsCustomControl.h"
#include <memory>

class GsTextMargins;
class GsOuterGlowTextEffectPainter;

class GsCustomButton : public GsCustomControl {
public:
    explicit GsCustomButton(TComponent* AOwner);
    ~GsCustomButton() override;

    bool WordWrap() const { return wordWrap_; }
    virtual void SetWordWrap(bool Value);
    TAlignment Alignment() const { return alignment_; }
    virtual void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return layout_; }
    virtual void SetLayout(TTextLayout Value);
    GsTextMargins* TextMargins() const { return textMargins_.get(); }

    // The client rectangle inset by the margins.
    TRect GetTextRect();
    // DrawText flags for alignment, layout and word wrap.
    unsigned GetTextFlags();

    // Change notice of the appearance: Index 0 resizes to the natural size, the index last
    // painted invalidates.
    void AppearanceChanged(TObject* Sender, int Index);

protected:
    // The size the face wants (its Raised picture).
    virtual void GetNaturalSize(int& AWidth, int& AHeight) = 0;
    virtual void DrawCaption(TBitmap* Bitmap, int StateIndex);
    virtual GsOuterGlowTextEffectPainter* GetTextPainter(int StateIndex) = 0;

    // Bitmap is a private copy of the state bitmap; it ends holding the finished face.
    void RenderFace(TBitmap* Bitmap, int StateIndex);

    int FLastPaintedIndex = -1;

private:
    bool wordWrap_ = false;
    TAlignment alignment_ = taCenter;
    TTextLayout layout_ = tlCenter;
    std::unique_ptr<GsTextMargins> textMargins_;
};
