#include "platform/TBitmap.h"
#include <algorithm>
#include <cstring>

class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// The bitmap's own canvas: a memory DC with the DIB section selected, made on demand.
class TBitmap::BitmapCanvas : public TCanvas {
public:
    explicit BitmapCanvas(TBitmap* Owner) : owner_(Owner) {}
    ~BitmapCanvas() override { Release(); }

    // Lets go of the DC, so the DIB can be replaced or selected elsewhere.
    void Release() {
        if (!dc_)
            return;
        // The order matters: the canvas's font and brush leave the DC first, then the DIB, and
        // only then is the DC deleted.
        SetHandle(nullptr);
        if (oldBitmap_)
            SelectObject(dc_.get(), oldBitmap_);
        oldBitmap_ = nullptr;
        dc_.reset();
    }

protected:
    void CreateHandle() override {
        dc_.reset(CreateCompatibleDC(nullptr));
        if (!dc_)
            return;
        // An empty bitmap has no DIB; the DC then keeps its default bitmap and oldBitmap_ stays
        // null.
        if (HBITMAP bmp = owner_->CurrentHandle())
            oldBitmap_ = SelectObject(dc_.get(), bmp);
        SetHandle(dc_.get());
    }

private:
    TBitmap* owner_;
    UniqueMemoryDC dc_;
    HGDIOBJ oldBitmap_ = nullptr;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    canvas_.reset();
}

BITMAPINFO DibInfo(int Width, int Height, int BitsPerPixel) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = Width;
    bi.bmiHeader.biHeight = Height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(BitsPerPixel);
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

TBitmap::Image TBitmap::NewImage(int AWidth, int AHeight, TPixelFormat Format) {
    Image img;
    // An empty size gives an Image with a null handle, which callers store like any other.
    if (AWidth <= 0 || AHeight <= 0)
        return img;
    BITMAPINFO bi = DibInfo(AWidth, AHeight, BitsPerPixel(Format)); // bottom-up, as stored
    img.handle.reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &img.bits, nullptr, 0));
    if (!img.handle || !img.bits)
        throw EOutOfResources(L"Out of system resources");
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits make 120 bits, (120 + 31) / 32
    // = 4, so the stride is 16 for 15 bytes used.
    img.stride = ((AWidth * BitsPerPixel(Format) + 31) / 32) * 4;
    return img;
}

void TBitmap::ReplaceImage(Image Next, int AWidth, int AHeight, TPixelFormat Format) {
    // GDI does not delete a bitmap that is selected into a DC, so the release must precede the
    // assignment that frees the old image.
    if (canvas_)
        canvas_->Release();
    image_ = std::move(Next);
    width_ = AWidth;
    height_ = AHeight;
    format_ = Format;
}

void TBitmap::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TBitmap*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this)
        return;
    // If this throws, the bitmap still has its old picture.
    Image next = NewImage(src->width_, src->height_, src->format_);
    if (next.handle) {
        GdiFlush();
        // Equal width and format give equal strides, so one block copy covers the padding too.
        std::memcpy(next.bits, src->image_.bits,
                    static_cast<size_t>(next.stride) * static_cast<size_t>(src->height_));
    }
    ReplaceImage(std::move(next), src->width_, src->height_, src->format_);
    Changed();
}

void TBitmap::TakeImage(TBitmap& Source) {
    if (&Source == this)
        return;
    if (Source.canvas_)
        Source.canvas_->Release();
    const int width = Source.width_, height = Source.height_;
    const TPixelFormat format = Source.format_;
    ReplaceImage(std::move(Source.image_), width, height, format);
    Source.image_ = Image();
    Source.width_ = Source.height_ = 0;
    Source.Changed();
    Changed();
}

void TBitmap::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == width_ && AHeight == height_)
        return;
    // Setting width 10 on a new bitmap stores 10 x 0 without a DIB; setting height 5 afterwards
    // creates it at 10 x 5.
    Image next = NewImage(AWidth, AHeight, format_);
    if (next.handle && canvas_) {
        UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
        SelectedObject sel(dc.get(), next.handle.get());
        RECT all{0, 0, AWidth, AHeight};
        FillRect(dc.get(), &all, canvas_->Brush()->Handle());
    }
    GdiFlush();
    if (next.handle && image_.handle) {
        int rows = std::min(AHeight, height_);
        size_t bytes = static_cast<size_t>(std::min(AWidth, width_)) * BitsPerPixel(format_) / 8;
        for (int r = 0; r < rows; ++r) {
            // Rows are counted from the top, but the top row lies last in memory. Growing from 2
            // to 3 rows moves row 0 from offset 1 * stride to 2 * stride.
            auto* to = static_cast<unsigned char*>(next.bits) + (AHeight - 1 - r) * next.stride;
            auto* from =
                static_cast<unsigned char*>(image_.bits) + (height_ - 1 - r) * image_.stride;
            std::memcpy(to, from, bytes);
        }
    }
    ReplaceImage(std::move(next), AWidth, AHeight, format_);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    if (Value == format_)
        return;
    // pfDevice and pf32bit share one layout, so only the label changes; an empty bitmap remembers
    // the format for its next image.
    if (Empty() || BitsPerPixel(Value) == BitsPerPixel(format_)) {
        format_ = Value;
        Changed();
        return;
    }
    Image next = NewImage(width_, height_, Value);
    GdiFlush();
    int fromStep = BitsPerPixel(format_) / 8;
    int toStep = BitsPerPixel(Value) / 8;
    for (int r = 0; r < height_; ++r) {
        auto* from = static_cast<unsigned char*>(image_.bits) + r * image_.stride;
        auto* to = static_cast<unsigned char*>(next.bits) + r * next.stride;
        for (int x = 0; x < width_; ++x, from += fromStep, to += toStep) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            if (toStep == 4)
                to[3] = 0; // as the system's 24 to 32 bit copy leaves it
        }
    }
    ReplaceImage(std::move(next), width_, height_, Value);
    Changed();
}

// The pointer holds until the image is replaced. With 3 rows, row 0 starts at 2 * stride and row 2
// at offset 0, so the next row down lies one stride lower in memory.
void* TBitmap::ScanLine(int Row) {
    if (Row < 0 || Row >= height_ || !image_.bits)
        throw EInvalidGraphicOperation(L"Scan line index out of range");
    GdiFlush();
    return static_cast<unsigned char*>(image_.bits) + (height_ - 1 - Row) * image_.stride;
}

TCanvas* TBitmap::Canvas() {
    if (!canvas_)
        canvas_.reset(new BitmapCanvas(this));
    return canvas_.get();
}

HBITMAP TBitmap::Handle() {
    // A bitmap can be selected into only one DC at a time.
    if (canvas_)
        canvas_->Release();
    return CurrentHandle();
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
    HDC src = Canvas()->Handle();
    HDC dst = ACanvas->Handle();
    if (Rect.Width() == width_ && Rect.Height() == height_) {
        BitBlt(dst, Rect.Left, Rect.Top, width_, height_, src, 0, 0, ACanvas->CopyMode());
        return;
    }
    // This mode drops surplus lines when shrinking instead of combining them. The DC belongs to
    // the target canvas, so its previous mode is put back.
    int oldMode = SetStretchBltMode(dst, COLORONCOLOR);
    StretchBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, width_, height_,
               ACanvas->CopyMode());
    SetStretchBltMode(dst, oldMode);
}
