// The skinned check box: a button face per check state and face state, three check states.
#pragma once
#include "controls/GsCheckBoxAppearance.h"
#include "controls/GsCustomButton.h"
#include <memory>

class GsCheckBoxOuterGlowTextEffect;
class GsFocusFrame;

class GsCheckBox : public GsCustomButton {
public:
    explicit GsCheckBox(TComponent* AOwner);
    ~GsCheckBox() override;

    virtual bool GetChecked();
    virtual void SetChecked(bool Value);
    bool Checked() { return GetChecked(); }

    GsCheckBoxAppearance* Appearance() const { return FAppearance.get(); }
    GsCheckBoxOuterGlowTextEffect* TextEffect() const { return FTextEffect.get(); }
    // TextEffect takes a copy of Value, then the box is invalidated.
    void SetTextEffect(GsCheckBoxOuterGlowTextEffect* Value);

    // A click on an unchecked box goes to grayed instead of checked.
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }

    // The text beside the box that names it (a label of the parent's), or none: the focus cue
    // goes round the box and that text.
    TControl* FocusLabel() const { return FFocusLabel; }
    void SetFocusLabel(TControl* Label);
    // The dotted frame shown round the box (and its label) on the parent while the box has the
    // focus in a face its skin has no picture of its own for; null until first needed.
    GsFocusFrame* FocusCue() const;
    // How far that frame lies outside the box and its label (GsFocusFrame::Margin at first).
    int FocusFrameMargin() const { return FFocusMargin; }
    void SetFocusFrameMargin(int Value);

    TCheckBoxState State() const { return GetState(); }
    TCheckBoxState GetState() const { return FState; }
    void SetState(TCheckBoxState Value);

protected:
    // The Unchecked set's Raised picture.
    TBitmap* NaturalPicture() override;
    // From the set of the check state (LastPaintedIndex counts the Checked set from 6).
    TBitmap* StatePicture(int FaceState, int& UsedIndex) override;
    GsOuterGlowTextEffectPainter* GetTextPainter(int StateIndex) override;
    void Click() override;
    void KeyPress(wchar_t& Key) override;
    // The face, then the focus cue as the face needs it.
    void PaintFace() override;
    void DoExit() override;

private:
    void FontChanged(TObject* Sender);
    void UpdateFocusCue();
    TControl* FFocusLabel = nullptr;
    int FFocusMargin;

    std::unique_ptr<GsCheckBoxAppearance> FAppearance;
    std::unique_ptr<GsCheckBoxOuterGlowTextEffect> FTextEffect;
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
};
