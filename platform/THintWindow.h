// The small pop-up that shows a control's Hint near the pointer.
#pragma once
#include "platform/TCustomControl.h"

class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* AOwner);

    // Shows Text with its top-left corner at the screen point, above other windows and
    // without taking the activation.
    void ActivateHint(TPoint ScreenPos, const std::wstring& Text);
    void ReleaseHint();
    // The size Text needs, border included.
    TSize CalcHintSize(const std::wstring& Text);
    // A length of the 96 pixels-per-inch design at the pixels per inch of the hint's font.
    int Scaled(int Px) const;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;
};
