#include "platform/TLabel.h"
#include "platform/Handles.h"
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// Text measured on a screen-compatible DC in the given font.
TRect MeasureText(TFont* Font, const std::wstring& Text, TRect Bounds, UINT Flags) {
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(dc.get(), Font->Handle());
    RECT r = Bounds;
    // An empty caption still has the height of a line.
    const std::wstring& t = Text.empty() ? std::wstring(L" ") : Text;
    DrawTextW(dc.get(), t.c_str(), static_cast<int>(t.size()), &r, Flags | DT_CALCRECT);
    SelectObject(dc.get(), old);
    if (Text.empty())
        r.right = r.left;
    return TRect(r);
}

// One past the rightmost column the text's glyphs actually ink, drawn at x 0 on one line.
// Glyphs may reach beyond the advance widths that DT_CALCRECT adds up (overhanging or
// differently rounded glyphs); a label that stops at the advance would cut them off.
int InkRight(TFont* Font, const std::wstring& Text, int Advance, int LineHeight) {
    if (Text.empty() || LineHeight <= 0)
        return 0;
    int w = Advance + 2 * LineHeight;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -LineHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap dib(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits)
        return Advance;
    HGDIOBJ oldBmp = SelectObject(dc.get(), dib.get());
    HGDIOBJ oldFont = SelectObject(dc.get(), Font->Handle());
    SetTextColor(dc.get(), RGB(255, 255, 255));
    SetBkMode(dc.get(), TRANSPARENT);
    RECT r{0, 0, w, LineHeight};
    DrawTextW(dc.get(), Text.c_str(), static_cast<int>(Text.size()), &r,
              DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    GdiFlush();
    int right = 0;
    const auto* px = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < LineHeight; ++y)
        for (int x = w - 1; x >= right; --x)
            if (px[y * w + x] & 0xFFFFFF) {
                right = x + 1;
                break;
            }
    SelectObject(dc.get(), oldFont);
    SelectObject(dc.get(), oldBmp);
    return right;
}

// A caption's auto size depends only on the font's face, height and style, the text and the
// flags: labels that change colour, place or size, or share a font and a caption, measure once.
struct AutoSizeKey {
    std::wstring face;
    int height;
    TFontStyles style;
    std::wstring text;
    UINT flags;
    int width; // the room given, which only a wrapping label keeps
    bool operator==(const AutoSizeKey& o) const {
        return height == o.height && style == o.style && flags == o.flags && width == o.width &&
               face == o.face && text == o.text;
    }
};

class AutoSizeCache {
public:
    bool Find(const AutoSizeKey& key, TPoint& size) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry& e : entries_)
            if (e.key == key) {
                size = e.size;
                return true;
            }
        return false;
    }
    void Add(const AutoSizeKey& key, TPoint size) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (entries_.size() < kEntries) {
            entries_.push_back({key, size});
            return;
        }
        entries_[next_] = {key, size};
        next_ = (next_ + 1) % kEntries;
    }

private:
    static constexpr size_t kEntries = 64;
    struct Entry {
        AutoSizeKey key;
        TPoint size;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
    size_t next_ = 0;
};

AutoSizeCache& Measured() {
    static AutoSizeCache* cache =
        new AutoSizeCache(); // never destroyed: labels may outlive statics
    return *cache;
}

} // namespace

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetControlStyle(ControlStyle() << csOpaque);
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
}

void TLabel::SetTransparent(bool Value) {
    if (Value == transparent_)
        return;
    transparent_ = Value;
    TControlStyle s = ControlStyle();
    SetControlStyle(Value ? (s >> csOpaque) : (s << csOpaque));
    Invalidate();
}

void TLabel::SetAlignment(TAlignment Value) {
    if (Value == alignment_)
        return;
    alignment_ = Value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout Value) {
    if (Value == layout_)
        return;
    layout_ = Value;
    Invalidate();
}

void TLabel::SetWordWrap(bool Value) {
    if (Value == wordWrap_)
        return;
    wordWrap_ = Value;
    AdjustSize();
    Invalidate();
}

void TLabel::SetEllipsisPosition(TEllipsisPosition Value) {
    if (Value == ellipsis_)
        return;
    ellipsis_ = Value;
    Invalidate();
}

void TLabel::SetMaxWidth(int Value) {
    Value = std::max(Value, 0);
    if (Value == maxWidth_)
        return;
    maxWidth_ = Value;
    AdjustSize();
    Invalidate();
}

UINT TLabel::TextFlags() const {
    UINT f = DT_NOPREFIX | DT_EXPANDTABS;
    f |= wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
    if (alignment_ == taRightJustify)
        f |= DT_RIGHT;
    else if (alignment_ == taCenter)
        f |= DT_CENTER;
    return f;
}

bool TLabel::CanAutoSize(int& NewWidth, int& NewHeight) {
    const UINT flags = TextFlags() & ~static_cast<UINT>(DT_RIGHT | DT_CENTER);
    const AutoSizeKey key{Font()->Name(), Font()->Height(),        Font()->Style(), Caption(),
                          flags,          wordWrap_ ? NewWidth : 0};
    TPoint size;
    if (!Measured().Find(key, size)) {
        TRect r =
            MeasureText(Font(), Caption(), TRect(0, 0, wordWrap_ ? NewWidth : 0x7FFF, 0), flags);
        size.X = wordWrap_
                     ? NewWidth
                     : std::max(r.Width(), InkRight(Font(), Caption(), r.Width(), r.Height()));
        size.Y = r.Height();
        Measured().Add(key, size);
    }
    textCut_ = !wordWrap_ && maxWidth_ > 0 && size.X > maxWidth_;
    NewWidth = textCut_ ? maxWidth_ : size.X;
    NewHeight = size.Y;
    return true;
}

std::wstring TLabel::ShownText() const {
    const std::wstring& text = Caption();
    // An auto-sized label knows from its sizing whether the text fits; others measure it.
    if (ellipsis_ != epEndEllipsis || wordWrap_ || text.empty() || (AutoSize() && !textCut_))
        return text;
    static const wchar_t ELLIPSIS[] = L"\u2026";
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(dc.get(), Font()->Handle());
    SIZE whole{}, dots{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &whole);
    std::wstring shown = text;
    if (whole.cx > Width()) {
        // (DT_END_ELLIPSIS clips a text of one long word instead, under Wine.)
        GetTextExtentPoint32W(dc.get(), ELLIPSIS, 1, &dots);
        int fit = 0;
        GetTextExtentExPointW(dc.get(), text.c_str(), static_cast<int>(text.size()),
                              std::max(Width() - static_cast<int>(dots.cx), 0), &fit, nullptr,
                              &whole);
        fit = std::clamp(fit, 0, static_cast<int>(text.size()));
        // Never half a surrogate pair, no space before the ellipsis.
        // Measured whole, ink included: the extents of a start and of the ellipsis need not add
        // up, and the ellipsis may come from another font.
        for (;; --fit) {
            while (fit > 0 && (text[fit - 1] == L' ' || IS_HIGH_SURROGATE(text[fit - 1])))
                --fit;
            shown = text.substr(0, fit) + ELLIPSIS;
            GetTextExtentPoint32W(dc.get(), shown.c_str(), static_cast<int>(shown.size()), &whole);
            if (fit == 0 ||
                (whole.cx <= Width() && InkRight(Font(), shown, whole.cx, whole.cy) <= Width()))
                break;
        }
    }
    SelectObject(dc.get(), old);
    return shown;
}

void TLabel::Paint() {
    TCanvas* c = Canvas();
    TRect area = ClientRect();
    if (!transparent_) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(area);
    }
    if (Caption().empty())
        return;
    c->Font()->Assign(Font());
    if (!Enabled())
        c->Font()->SetColor(clGrayText);
    UINT flags = TextFlags();
    TRect r = area;
    if (layout_ != tlTop) {
        TRect need = MeasureText(Font(), Caption(), area, flags);
        int spare = area.Height() - need.Height();
        if (spare > 0)
            r.Top += layout_ == tlCenter ? spare / 2 : spare;
    }
    SetBkMode(c->Handle(), TRANSPARENT);
    c->DrawText(ShownText(), r, flags);
}
