// Common base of the skinned button and check box: composes a state bitmap over the
// background beneath the control and draws the caption with the state's text effect.
#pragma once
#include "controls/GsCtrlAppearance.h"
#include "controls/GsCustomControl.h"
#include <memory>

class GsTextMargins;
class GsOuterGlowTextEffectPainter;

class GsCustomButton : public GsCustomControl {
public:
    explicit GsCustomButton(TComponent* AOwner);
    ~GsCustomButton() override;

    bool WordWrap() const { return FWordWrap; }
    virtual void SetWordWrap(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return FLayout; }
    virtual void SetLayout(TTextLayout Value);
    GsTextMargins* TextMargins() const { return FTextMargins.get(); }

    // The client rectangle inset by the margins.
    TRect GetTextRect();
    // DrawText flags for alignment, layout and word wrap.
    unsigned GetTextFlags();

    // Change notice of the appearance: Index 0 resizes to the natural size, the index last
    // painted invalidates.
    void AppearanceChanged(TObject* Sender, int Index);

    // The face state chosen by the last paint.
    int FaceState() const { return FFaceState; }
    // The bitmap index the last paint used (-1 before the first).
    int LastPaintedIndex() const { return FLastPaintedIndex; }

    // Always proposes the natural picture's size: a size given through SetBounds never wins.
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;

protected:
    // The picture whose size the control takes (the Raised one of its first set); none while
    // the base is being built (auto-sizing then changes nothing).
    virtual TBitmap* NaturalPicture() { return nullptr; }
    // The picture shown in a face state, and its bitmap index in the appearance's numbering.
    virtual TBitmap* StatePicture(int FaceState, int& UsedIndex) = 0;
    // FFaceState from enabling, focus, keys and pointer (ChooseFaceState).
    virtual void UpdateFaceState();
    // The face state's picture composed over the background, with the caption.
    virtual void PaintFace();
    // Whether the control has the focus in a face its skin has no picture of its own for: the
    // face fell back to another face's picture, which shows no focus.
    bool FocusUnseenInFace() const;
    void Paint() override;
    virtual void DrawCaption(TBitmap* Bitmap, int StateIndex);
    virtual GsOuterGlowTextEffectPainter* GetTextPainter(int StateIndex) = 0;

    // Bitmap is a private copy of the state bitmap; it ends holding the finished face.
    void RenderFace(TBitmap* Bitmap, int StateIndex);

    int FFaceState = fsRaised;
    int FLastPaintedIndex = -1;

private:
    bool FWordWrap = false;
    TAlignment FAlignment = taCenter;
    TTextLayout FLayout = tlCenter;
    std::unique_ptr<GsTextMargins> FTextMargins;
};

// The face-state rule shared by the button and the check box.
int ChooseFaceState(bool Enabled, bool Focused, bool KeyPressed, bool Hovered, bool MousePressed);
