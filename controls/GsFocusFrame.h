// A dotted focus rectangle drawn by the parent round a control (and the text beside it): the
// focus cue of a skinned control whose skin has no picture of its own for the focused face.
// Windowless and disabled, so the pointer goes through it to what lies beneath.
#pragma once
#include "platform/TGraphicControl.h"

class GsFocusFrame : public TGraphicControl {
public:
    explicit GsFocusFrame(TComponent* AOwner);

    // How far the frame lies outside what it surrounds, unless told otherwise.
    static constexpr int Margin = 2;

    // The dotted rectangle along the inside of R, black and white over what lies beneath.
    static void Draw(HDC Dc, const RECT& R);

    // Shows the frame round Around (the parent's coordinates), Space outside it, or hides it
    // when Show is false.
    void Surround(const TRect& Around, bool Show, int Space = Margin);

protected:
    void Paint() override;
};
