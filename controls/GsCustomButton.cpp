/*
 * Paints a skinned button face and sizes the control to its natural picture. PaintFace settles the
 * face state, gets a picture from the derived class through StatePicture and hands a copy to
 * RenderFace, which blends it over the background, adds the caption and draws the result. The
 * state and bitmap index used stay in FFaceState and FLastPaintedIndex for the focus test and the
 * appearance's change notices.
 */
#include "controls/GsCustomButton.h"
#include "controls/GsButtonAppearance.h"
#include "controls/GsOuterGlowTextEffectPainter.h"
#include "controls/GsTextMargins.h"
#include "imaging/Compositing.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

// The order of the tests is the rule: disabled beats all, and focus beats any press, so a focused,
// hovered and pressed button gives fsActive, not fsSunken. Without focus a held key sinks the face
// wherever the pointer is, a held mouse button only while hovered.
int ChooseFaceState(bool Enabled, bool Focused, bool KeyPressed, bool Hovered, bool MousePressed) {
    if (!Enabled)
        return fsDisabled;
    if (Focused)
        return Hovered ? fsActive : fsFocused;
    if (KeyPressed)
        return fsSunken;
    if (Hovered)
        return MousePressed ? fsSunken : fsHovered;
    return fsRaised;
}

GsCustomButton::GsCustomButton(TComponent* AOwner) : GsCustomControl(AOwner) {
    FTextMargins = std::make_unique<GsTextMargins>();
    SetControlStyle(ControlStyle() << csOpaque);
    SetAutoSize(true);
}

GsCustomButton::~GsCustomButton() = default;

void GsCustomButton::SetWordWrap(bool Value) {
    if (Value == FWordWrap)
        return;
    FWordWrap = Value;
    Invalidate();
}

void GsCustomButton::SetAlignment(TAlignment Value) {
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    Invalidate();
}

void GsCustomButton::SetLayout(TTextLayout Value) {
    if (Value == FLayout)
        return;
    FLayout = Value;
    Invalidate();
}

TRect GsCustomButton::GetTextRect() {
    TRect r = ClientRect();
    r.Left += FTextMargins->Left();
    r.Top += FTextMargins->Top();
    r.Right -= FTextMargins->Right();
    r.Bottom -= FTextMargins->Bottom();
    return r;
}

unsigned GsCustomButton::GetTextFlags() {
    unsigned flags = 0;
    switch (FAlignment) {
    case taLeftJustify:
        flags |= DT_LEFT;
        break;
    case taRightJustify:
        flags |= DT_RIGHT;
        break;
    case taCenter:
        flags |= DT_CENTER;
        break;
    }
    switch (FLayout) {
    case tlTop:
        flags |= DT_TOP;
        break;
    case tlCenter:
        flags |= DT_VCENTER;
        break;
    case tlBottom:
        flags |= DT_BOTTOM;
        break;
    }
    // A single line is always centred vertically.
    flags |= FWordWrap ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    return flags;
}

void GsCustomButton::RenderFace(TBitmap* Bitmap, int StateIndex) {
    TBitmap* background = InputBkgnd();
    if (Bitmap->PixelFormat() == pf32bit && background != nullptr) {
        // The background under the whole control, then as much of the face as exists:
        // a face smaller than the control leaves the background showing.
        TRect all(0, 0, Width(), Height());
        TBitmap work;
        work.SetPixelFormat(pf24bit);
        work.SetSize(all.Width(), all.Height());
        CopyBitmapToCanvas(work.Canvas(), all, background, TPoint(Left(), Top()));
        AlphaBlendClipped(&work, all, Bitmap, TPoint(0, 0), 255);
        // The face now has the control's full size, so the caption can run past the edge of a
        // smaller picture.
        Bitmap->Assign(&work);
    }
    if (!Caption().empty())
        DrawCaption(Bitmap, StateIndex);
    Canvas()->Draw(0, 0, Bitmap);
}

void GsCustomButton::DrawCaption(TBitmap* Bitmap, int StateIndex) {
    TRect r = GetTextRect();
    unsigned flags = GetTextFlags();
    GsOuterGlowTextEffectPainter* painter = GetTextPainter(StateIndex);
    const std::wstring& text = Caption();
    // DrawText honours vertical centring and bottom alignment only for a single line, so wrapped
    // text is measured and moved down by hand. With 40 of room and a text height of 26, Top moves
    // by 7 for centre and 14 for bottom; text taller than the room starts at the top.
    if (FWordWrap && FLayout != tlTop) {
        TRect measured = r;
        painter->CalcTextRect(Bitmap->Canvas(), text.c_str(), &measured, flags);
        int textHeight = measured.Bottom - measured.Top;
        int room = r.Bottom - r.Top;
        if (textHeight < room) {
            if (FLayout == tlCenter)
                r.Top += (room - textHeight) / 2;
            else if (FLayout == tlBottom)
                r.Top += room - textHeight;
        }
    }
    painter->PaintText(Bitmap, text.c_str(), &r, flags, false);
}

void GsCustomButton::UpdateFaceState() {
    FFaceState = ChooseFaceState(Enabled(), Focused(), FKeyPressed, FHovered, FMousePressed);
}

void GsCustomButton::PaintFace() {
    UpdateFaceState();
    int used = 0;
    TBitmap face;
    // Copied because RenderFace draws into the bitmap; the skin's own picture would otherwise
    // collect captions.
    face.Assign(StatePicture(FFaceState, used));
    FLastPaintedIndex = used;
    // The face state within its set: a check box numbers its further sets on from 6.
    RenderFace(&face, used % GsButtonAppearance::StateCount);
}

bool GsCustomButton::FocusUnseenInFace() const {
    // Index 8 is the Checked set's Hovered picture: 8 % 6 = 2, so a focused box in fsActive (5)
    // has fallen back and its focus is unseen. Index 11 gives 5, the state's own picture.
    const int shown = FLastPaintedIndex % GsButtonAppearance::StateCount;
    const bool focusedFace = FFaceState == fsFocused || FFaceState == fsActive;
    return Focused() && focusedFace && shown != FFaceState;
}

void GsCustomButton::Paint() {
    PaintFace();
}

bool GsCustomButton::CanAutoSize(int& NewWidth, int& NewHeight) {
    if (TBitmap* natural = NaturalPicture()) {
        NewWidth = natural->Width();
        NewHeight = natural->Height();
    }
    return true;
}

void GsCustomButton::AppearanceChanged(TObject*, int Index) {
    // Only the first set's Raised picture governs the size; the Checked set's Raised arrives as 6
    // and can at most cause a repaint.
    if (Index == 0) {
        TBitmap* natural = NaturalPicture();
        SetBounds(Left(), Top(), natural->Width(), natural->Height());
    }
    if (Index == FLastPaintedIndex)
        Invalidate();
}
