// The skinned push button: six face states, each with its picture and caption effect.
#pragma once
#include "controls/GsButtonAppearance.h"
#include "controls/GsCustomButton.h"
#include <memory>

class GsButtonOuterGlowTextEffect;

class GsButton : public GsCustomButton {
public:
    explicit GsButton(TComponent* AOwner);
    ~GsButton() override;

    // How far inside the face the focus frame lies, unless set otherwise.
    static constexpr int FocusInset = 3;
    int FocusFrameInset() const { return FFocusInset; }
    void SetFocusFrameInset(int Value);

    // Passed to the parent form on a click (also when 0).
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }

    GsButtonAppearance* Appearance() const { return FAppearance.get(); }
    GsButtonOuterGlowTextEffect* TextEffect() const { return FTextEffect.get(); }

    // What a click does: the form's ModalResult, then OnClick.
    void Click() override;

protected:
    TBitmap* NaturalPicture() override;
    TBitmap* StatePicture(int FaceState, int& UsedIndex) override;
    GsOuterGlowTextEffectPainter* GetTextPainter(int StateIndex) override;
    // The face, then a dotted focus frame inside it when the face shows no focus of its own.
    void PaintFace() override;
    // Space and Enter press the focused button as a click does, once per key press.
    void KeyDown(unsigned short& Key, TShiftState Shift) override;

private:
    void FontChanged(TObject* Sender);

    int FModalResult = 0;
    int FFocusInset = FocusInset;
    std::unique_ptr<GsButtonAppearance> FAppearance;
    std::unique_ptr<GsButtonOuterGlowTextEffect> FTextEffect;
};
