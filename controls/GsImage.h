// A windowless picture control that can draw a 32-bit picture with its per-pixel alpha,
// optionally faded by a constant alpha, over what its parent painted beneath it.
#pragma once
#include "platform/TGraphicControl.h"
#include <cstdint>
#include <memory>

class TPicture;

class GsImage : public TGraphicControl {
public:
    explicit GsImage(TComponent* AOwner);
    ~GsImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    bool AlphaChannel() const { return FAlphaChannel; }
    void SetAlphaChannel(bool Value);
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value);
    std::uint8_t AlphaValue() const { return FAlphaValue; }
    void SetAlphaValue(std::uint8_t Value);

    bool CanAutoSize(int& NewWidth, int& NewHeight) override;

protected:
    void Paint() override;

private:
    void PictureChanged(TObject* Sender);

    std::unique_ptr<TPicture> FPicture;
    bool FAlphaChannel = false;
    bool FAlphaBlend = false;
    std::uint8_t FAlphaValue = 255;
};
