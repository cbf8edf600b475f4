// A picture over a DIB section. Row 0 of ScanLine is the top row as drawn.
#pragma once
#include "platform/Handles.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"
#include "platform/TGraphic.h"
#include <memory>

// pfDevice: the display's format; a 32-bit DIB with no meaning given to the fourth byte.
enum TPixelFormat { pfDevice, pf24bit, pf32bit };

// The header of an uncompressed DIB: bottom-up for a positive height, top-down for a negative.
BITMAPINFO DibInfo(int Width, int Height, int BitsPerPixel);

class EInvalidGraphicOperation : public Exception {
public:
    using Exception::Exception;
};

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    // Deep copy of another bitmap: size, pixel format and every byte of every pixel.
    void Assign(TPersistent* Source) override;
    // Takes Source's picture (size, pixel format, pixels) without copying it; Source is left
    // empty. The picture may have been made on another thread.
    void TakeImage(TBitmap& Source);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Empty() const override { return width_ == 0 || height_ == 0; }
    void SetWidth(int Value) { SetSize(Value, height_); }
    void SetHeight(int Value) { SetSize(width_, Value); }
    // Keeps the pixels of the common top-left area; new pixels take the canvas's brush
    // colour when the canvas exists, else all bytes 0.
    void SetSize(int AWidth, int AHeight);

    TPixelFormat PixelFormat() const { return format_; }
    // Converts the pixels to the new format (colour kept).
    void SetPixelFormat(TPixelFormat Value);

    // Start of a row's pixels (3 or 4 bytes each, B, G, R[, A]); row 0 is the top row.
    void* ScanLine(int Row);
    TCanvas* Canvas();
    // The DIB section (null while empty). The canvas lets go of it, so it may be selected
    // into another DC; the canvas takes it back on its next drawing call.
    HBITMAP Handle();

protected:
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
    class BitmapCanvas;
    struct Image {
        UniqueBitmap handle;
        void* bits = nullptr;
        int stride = 0;
    };

    static Image NewImage(int AWidth, int AHeight, TPixelFormat Format);
    static int BitsPerPixel(TPixelFormat Format) { return Format == pf24bit ? 24 : 32; }
    void ReplaceImage(Image Next, int AWidth, int AHeight, TPixelFormat Format);
    HBITMAP CurrentHandle() const { return image_.handle.get(); }

    int width_ = 0;
    int height_ = 0;
    TPixelFormat format_ = pfDevice;
    Image image_;
    std::unique_ptr<BitmapCanvas> canvas_;
};
