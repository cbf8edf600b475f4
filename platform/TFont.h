// A logical font with its own HFONT, rebuilt after every change.
#pragma once
#include "platform/Handles.h"
#include "platform/TColor.h"
#include "platform/TGraphicsObject.h"
#include <string>

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

// Height > 0: the character cell's height in pixels; Height < 0: the character height
// (cell less internal leading). Size is in points: Height = -MulDiv(Size, PixelsPerInch, 72).
// A new font is "Tahoma", 8 points, clWindowText, at the screen's pixels per inch.
class TFont : public TGraphicsObject {
public:
    TFont();

    void Assign(TPersistent* Source) override;

    const std::wstring& Name() const { return name_; }
    void SetName(const std::wstring& Value);
    int Height() const { return height_; }
    void SetHeight(int Value);
    int Size() const;
    void SetSize(int Value);
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles Value);
    int PixelsPerInch() const { return ppi_; }
    void SetPixelsPerInch(int Value) { ppi_ = Value; }

    // The HFONT for the current attributes, created on demand; owned by the font.
    HFONT Handle() const;

    // The screen's vertical pixels per inch.
    static int ScreenPixelsPerInch();

protected:
    void Changed() override;

private:
    std::wstring name_ = L"Tahoma";
    int height_;
    TColor color_ = clWindowText;
    TFontStyles style_;
    int ppi_;
    mutable UniqueFont handle_;
};
