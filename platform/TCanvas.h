// Drawing on a device context with a font and a brush kept selected into it.
// The DC comes from SetHandle or, on demand, from the descendant's CreateHandle.
#pragma once
#include "platform/TBrush.h"
#include "platform/TFont.h"
#include <memory>
#include <string>

// The canvas's own TextOut and DrawText; the Win32 calls are TextOutW and DrawTextW.
#undef TextOut
#undef DrawText

class TGraphic;

class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    // The DC, asking CreateHandle for one if none is attached. Throws if there is none.
    HDC Handle();
    // Attaches a DC (or detaches with null); the canvas's objects are selected into it and
    // the DC's own objects put back when it is detached.
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return dc_ != nullptr; }

    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* Value) { font_->Assign(Value); }
    TBrush* Brush() const { return brush_.get(); }
    void SetBrush(TBrush* Value) { brush_->Assign(Value); }
    // Raster operation of Draw, StretchDraw and CopyRect (SRCCOPY by default).
    DWORD CopyMode() const { return copyMode_; }
    void SetCopyMode(DWORD Value) { copyMode_ = Value; }

    // DrawTextW with the canvas's font; DT_CALCRECT updates Rect. Returns the text height.
    int DrawText(const std::wstring& Text, TRect& Rect, UINT Format);
    // Fills with the brush (nothing for bsClear).
    void FillRect(const TRect& Rect);
    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    // Copies Source of Canvas into Dest of this canvas, stretched if the sizes differ.
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);

protected:
    // Called when a DC is needed and none is attached; may call SetHandle.
    virtual void CreateHandle() {}

private:
    void FontChanged(TObject* Sender);
    void BrushChanged(TObject* Sender);
    void SelectFont();
    void SelectBrush();

    std::unique_ptr<TFont> font_;
    std::unique_ptr<TBrush> brush_;
    DWORD copyMode_ = SRCCOPY;
    HDC dc_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    HGDIOBJ oldBrush_ = nullptr;
};
