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

    // Passed to the parent form on a click (also when 0).
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int Value) { modalResult_ = Value; }

    GsButtonAppearance* Appearance() const { return appearance_.get(); }
    GsButtonOuterGlowTextEffect* TextEffect() const { return textEffect_.get(); }

    // The face state chosen by the last paint.
    int FaceState() const { return FFaceState; }
    // The bitmap index the last paint used (-1 before the first).
    int LastPaintedIndex() const { return FLastPaintedIndex; }

    bool CanAutoSize(int& NewWidth, int& NewHeight) override;

protected:
    virtual void UpdateFaceState();
    virtual void PaintFace();

    void Paint() override;
    void GetNaturalSize(int& AWidth, int& AHeight) override;
    GsOuterGlowTextEffectPainter* GetTextPainter(int StateIndex) override;
    void Click() override;

    int FFaceState = fsRaised;

private:
    void FontChanged(TObject* Sender);

    int modalResult_ = 0;
    std::unique_ptr<GsButtonAppearance> appearance_;
    std::unique_ptr<GsButtonOuterGlowTextEffect> textEffect_;
};

// The face-state rule shared by the button and the check box.
int ChooseFaceState(bool Enabled, bool Focused, bool KeyPressed, bool Hovered, bool MousePressed);
