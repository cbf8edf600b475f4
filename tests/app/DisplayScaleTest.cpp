// The windows at other display scales: every place, size and font is the 96 DPI design times
// the scale, the outline follows the background drawn at that scale, and the texts fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppWindow.h"
#include "app/DisplayScale.h"
#include "app/TfrmWarning.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCheckBox.h"
#include "controls/GsFocusFrame.h"
#include "controls/GsTextRadiationEffect.h"
#include "imaging/PngManager.h"
#include "platform/Handles.h"
#include "platform/THintWindow.h"
#include "setup/LayoutLink.h"

using namespace apptest;

namespace {

TEST(DisplayScale, ScalesDesignedPixelsToTheNearestPixel) {
    struct Case {
        int dpi, px, scaled;
    };
    const Case cases[] = {
        {96, 15, 15},    {96, -12, -12},  {120, 15, 19}, {120, 26, 33},   {144, 15, 23},
        {144, -12, -18}, {144, -17, -26}, {168, 10, 18}, {192, 301, 602}, {192, -17, -34},
        {144, 0, 0},     {120, 1, 1},     {144, 1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayScale(c.dpi).Scaled(c.px), c.scaled) << c.dpi << " dpi, " << c.px;
    // No DPI to be had is the designed one.
    EXPECT_EQ(DisplayScale(0).Dpi(), 96);
    EXPECT_EQ(DisplayScale(-5).Scaled(40), 40);
}

TEST(DisplayScale, AWindowTakesTheDpiTheSystemGivesIt) {
    EXPECT_EQ(DisplayScale::OfWindow(nullptr).Dpi(), DisplayScale::SystemDpi());
    EXPECT_EQ(DisplayScale::OfWindow(GetDesktopWindow()).Dpi(), DisplayScale::SystemDpi());
    WindowDC screen(nullptr);
    EXPECT_EQ(DisplayScale::SystemDpi(), GetDeviceCaps(screen.get(), LOGPIXELSY));
}

// A hint (the whole text of a cut row) wraps at a width that grows with the screen, as its font
// does: a text of some 70 characters takes two lines at every scale, not more.
TEST(DisplayScale, HintsGrowWithTheScreen) {
    THintWindow hint(nullptr);
    const DisplayScale s(DisplayScale::SystemDpi());
    EXPECT_EQ(hint.Font()->PixelsPerInch(), s.Dpi());
    const std::wstring text =
        L"BRUX Tidepoint Kartenbetrachter f\u00fcr Vermessungs\u00e4mter und Katasterbeh\u00f6rden";
    const TSize one = hint.CalcHintSize(L"Close");
    const TSize two = hint.CalcHintSize(text);
    const int line = one.cy - 2 * s.Scaled(2) - 2;
    ASSERT_GT(line, 0);
    EXPECT_EQ(two.cy - one.cy, line) << "lines of " << line << " pixels";
    EXPECT_GT(two.cx, s.Scaled(200));
    EXPECT_LE(two.cx, s.Scaled(300 + 2 * 4) + 2);
}

// What the system sends when the window's monitor or its scale changes.
void SendDpiChanged(HWND window, int dpi) {
    RECT r;
    GetWindowRect(window, &r);
    RECT suggested{r.left + 7, r.top + 5, r.left + 7 + MulDiv(r.right - r.left, dpi, 96),
                   r.top + 5 + MulDiv(r.bottom - r.top, dpi, 96)};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    wintest::Pump();
}

// A skin's size at 100 %.
SIZE SkinSize(const std::wstring& relative) {
    TBitmap b;
    LoadPngFile(ExeFolder() + relative, &b);
    return SIZE{b.Width(), b.Height()};
}

struct Designed {
    const char* what;
    TControl* control;
    int left, top;
    const wchar_t* skin; // the picture that gives the control its size, if any
};

void ExpectScaledPlaces(const std::vector<Designed>& designed, const DisplayScale& s) {
    for (const Designed& d : designed) {
        SCOPED_TRACE(d.what);
        ASSERT_NE(d.control, nullptr);
        EXPECT_EQ(d.control->Left(), s.Scaled(d.left));
        EXPECT_EQ(d.control->Top(), s.Scaled(d.top));
        if (d.skin) {
            const SIZE size = SkinSize(d.skin);
            EXPECT_EQ(d.control->Width(), s.Scaled(size.cx));
            EXPECT_EQ(d.control->Height(), s.Scaled(size.cy));
        }
    }
}

std::vector<Designed> MainDesign(Layout* l, int rows) {
    std::vector<Designed> d = {
        {"background", l->Background, 0, 0, L"Resource\\Background\\background.png"},
        {"frame", l->ProgressFrame, 15, 301, L"Resource\\Progress Bar\\progress_bar_n.png"},
        {"fill", l->ProgressFill, 24, 312, nullptr},
        {"install", l->InstallButton, 462, 334, L"Resource\\Button\\button_n.png"},
        {"close", l->CloseButton, 577, 10, L"Resource\\Button\\x_n.png"},
        {"hide", l->HideButton, 545, 10, L"Resource\\Button\\hide_n.png"},
        {"percent", l->PercentLabel, 550, 306, nullptr},
        {"title", l->TitleLabel, 90, 8, nullptr},
    };
    for (int i = 0; i < rows; ++i) {
        d.push_back({"name", l->NameLabels[i], 26, 57 + 22 * i, nullptr});
        d.push_back({"version", l->VersionLabels[i], 256, 57 + 22 * i, nullptr});
        d.push_back({"state", l->StatusLabels[i], 486, 57 + 22 * i, nullptr});
    }
    return d;
}

class DisplayScaleWindow : public EnglishWindowTest {};

// A control's caption in its font on one line, as the system measures it.
SIZE CaptionExtent(TControl* c) {
    WindowDC screen(nullptr);
    HGDIOBJ old = SelectObject(screen.get(), c->Font()->Handle());
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), c->Caption().c_str(), static_cast<int>(c->Caption().size()),
                          &size);
    SelectObject(screen.get(), old);
    return size;
}

const int kScales[] = {120, 144, 192, 96};

TEST_F(DisplayScaleWindow, MainWindowLaysItselfOutAgainAtEachScale) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    const SIZE bg = SkinSize(L"Resource\\Background\\background.png");
    for (int dpi : kScales) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        SendDpiChanged(w.Handle(), dpi);
        const DisplayScale s(dpi);
        EXPECT_EQ(l->Scale().Dpi(), dpi);
        ExpectScaledPlaces(MainDesign(l, 3), s);
        EXPECT_EQ(w.form->ClientWidth(), s.Scaled(bg.cx));
        EXPECT_EQ(w.form->ClientHeight(), s.Scaled(bg.cy));
        // Fonts: the designed pixel heights times the scale.
        EXPECT_EQ(l->TitleLabel->Font()->Height(), s.Scaled(-17));
        EXPECT_EQ(l->StatusLabels[2]->Font()->Height(), s.Scaled(-12));
        EXPECT_EQ(l->PercentLabel->Font()->Height(), s.Scaled(-12));
        GsButtonOuterGlowTextEffect* e = l->InstallButton->TextEffect();
        for (int state = 0; state < 6; ++state)
            EXPECT_EQ(e->StateEffect(state)->Font()->Height(), s.Scaled(15)) << "state " << state;
        EXPECT_EQ(e->Sunken()->OffsetX(), s.Scaled(1));
        EXPECT_EQ(e->Sunken()->OffsetY(), s.Scaled(1));
        // The colours stay: the Install caption is white in every state but the coloured ones.
        EXPECT_EQ(e->Raised()->Font()->Color(), 0xFFFFFFu);
        EXPECT_EQ(e->Sunken()->Font()->Color(), 0x8A8A8Au);
    }
}

// Opened on a display at any scale (the bench runs this in prefixes switched to 120, 144 and
// 192 DPI too), the window takes that scale; its texts are whole and inside their rows.
TEST_F(DisplayScaleWindow, OpensAtTheScaleOfItsDisplay) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    const DisplayScale s(DisplayScale::SystemDpi());
    EXPECT_EQ(l->Scale(), s);
    ExpectScaledPlaces(MainDesign(l, 3), s);
    const SIZE bg = SkinSize(L"Resource\\Background\\background.png");
    EXPECT_EQ(w.form->ClientWidth(), s.Scaled(bg.cx));
    EXPECT_EQ(l->NameLabels[0]->Font()->Height(), s.Scaled(-12));
    const WindowPixels px(w.Handle());
    for (int i = 0; i < 3; ++i) {
        const int top = s.Scaled(57 + 22 * i), bottom = s.Scaled(57 + 22 * (i + 1));
        for (TControl* label : {l->NameLabels[i], l->VersionLabels[i], l->StatusLabels[i]}) {
            SCOPED_TRACE(testing::PrintToString(label->Caption()));
            ExpectWholeText(px, label);
            // Around the label, short of the texts of the rows above and below.
            const RECT b = BoundsOf(label);
            const RECT around{b.left - 8, b.top - s.Scaled(6), b.right + 40,
                              b.bottom + s.Scaled(3)};
            const std::vector<POINT> ink = px.Where(label->Font()->Color(), around);
            ASSERT_FALSE(ink.empty());
            const RECT drawn = wintest::Bounds(ink);
            EXPECT_GE(drawn.top, top);
            EXPECT_LE(drawn.bottom, bottom);
            EXPECT_GE(b.top, top);
            EXPECT_LE(b.bottom, bottom);
        }
    }
    ExpectWholeText(px, l->TitleLabel);
}

// Names and versions a distribution brings may be longer than their columns: at every scale each
// text ends short of the next column (the state short of the list's end), cut with "..." and
// whole in its hint and for screen readers; a text that fits is not cut.
TEST_F(DisplayScaleWindow, LongTextsEndShortOfTheNextColumn) {
    const std::vector<Row> rows = {
        {L"BRUX Tidepoint Kartenbetrachter f\u00fcr Verm\u00e4ssungs\u00e4mter und "
         L"Katasterbeh\u00f6rden",
         L"2024.11.3-beta.17+build.20241105.nightly.x86", false},
        {L"BRUX Tidepoint \u56f3\u9762\u30d3\u30e5\u30fc\u30a2\u30fb\u30d7\u30ed\u30d5\u30a7\u30c3"
         L"\u30b7\u30e7\u30ca\u30eb\u7248",
         L"10.2", false},
        {std::wstring(60, L'W'), std::wstring(40, L'W'), true},
        {L"X", L"1", false},
    };
    Catalogue catalogue(rows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    for (int dpi : kScales) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        SendDpiChanged(w.Handle(), dpi);
        // Whole on the screen, for its pixels.
        SetWindowPos(w.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(Settle(w.Handle()));
        const DisplayScale s(dpi);
        const WindowPixels px(w.Handle());
        const std::vector<AccessibleElement> read = l->AccessibleElements();
        const std::vector<AccessibleElement>& listed = read[Layout::LIST_ELEMENT].Children;
        ASSERT_EQ(listed.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(testing::PrintToString(rows[i].name));
            const int top = s.Scaled(57 + 22 * static_cast<int>(i));
            const int bottom = s.Scaled(57 + 22 * static_cast<int>(i + 1));
            struct Column {
                TLabel* label;
                const std::wstring& text;
                int left, end; // designed: where the column begins, where the next one does
            };
            const Column columns[] = {
                {l->NameLabels[i], rows[i].name, 26, 256},
                {l->VersionLabels[i], rows[i].version, 256, 486},
                {l->StatusLabels[i], l->StatusLabels[i]->Caption(), 486, 604}};
            for (const Column& c : columns) {
                const RECT b = BoundsOf(c.label);
                EXPECT_EQ(c.label->Caption(), c.text);
                EXPECT_LE(b.right, s.Scaled(c.end) - s.Scaled(4)) << testing::PrintToString(c.text);
                // No ink of the rows' colour from the label's end to the next column.
                const RECT gap{b.right, top, s.Scaled(c.end), bottom};
                EXPECT_TRUE(px.Where(c.label->Font()->Color(), gap).empty())
                    << testing::PrintToString(c.text);
                const bool long_text = CaptionExtent(c.label).cx > s.Scaled(c.end - c.left - 6);
                EXPECT_EQ(c.label->TextCut(), long_text) << testing::PrintToString(c.text);
                EXPECT_EQ(c.label->ShowHint(), long_text);
                EXPECT_EQ(c.label->Hint(), long_text ? c.text : std::wstring());
                if (long_text) {
                    // Cut after its longest start that fits, an ellipsis drawn after it.
                    const std::wstring shown = c.label->ShownText();
                    ASSERT_GE(shown.size(), 2u);
                    EXPECT_EQ(shown.back(), L'\u2026');
                    EXPECT_EQ(c.text.compare(0, shown.size() - 1, shown, 0, shown.size() - 1), 0)
                        << testing::PrintToString(shown);
                    const std::vector<POINT> ink = px.Where(c.label->Font()->Color(), b);
                    ASSERT_FALSE(ink.empty());
                    const RECT drawn = wintest::Bounds(ink);
                    const auto alone =
                        InkColumnsAlone(c.label->Font()->Handle(), shown, c.label->Font()->Color());
                    EXPECT_EQ(drawn.left - b.left, alone.first) << testing::PrintToString(shown);
                    EXPECT_EQ(drawn.right - 1 - b.left, alone.second)
                        << "not the cut text: " << testing::PrintToString(shown);
                } else {
                    ExpectWholeText(px, c.label);
                }
            }
            EXPECT_EQ(listed[i].Name, rows[i].name);
            EXPECT_EQ(listed[i].Value, rows[i].version);
        }
    }
}

// The window is its background's size, its outline cut by the background's magenta.
void ExpectOutlineOf(HWND window, TBitmap* bg, int dpi) {
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, bg->Width());
    EXPECT_EQ(r.bottom - r.top, bg->Height());
    UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(window, region.get()), ERROR);
    int misplaced = 0, keyed = 0;
    for (int y = 0; y < bg->Height(); ++y)
        for (int x = 0; x < bg->Width(); ++x) {
            const bool key = (SkinPixel(bg, x, y) & 0xFFFFFF) == 0xFF00FF;
            keyed += key;
            misplaced += key == (PtInRegion(region.get(), x, y) != FALSE);
        }
    EXPECT_GT(keyed, 0);
    EXPECT_EQ(misplaced, 0);
    RECT box;
    GetRgnBox(region.get(), &box);
    EXPECT_LE(box.right, bg->Width());
    EXPECT_LE(box.bottom, bg->Height());
    EXPECT_GT(box.right, bg->Width() - DisplayScale(dpi).Scaled(8));
}

// The outline is the background as drawn at that scale; the window went to the suggested place.
TEST_F(DisplayScaleWindow, OutlineAndPlaceFollowTheScale) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    for (int dpi : kScales) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        RECT before;
        GetWindowRect(w.Handle(), &before);
        SendDpiChanged(w.Handle(), dpi);
        RECT after;
        GetWindowRect(w.Handle(), &after);
        EXPECT_EQ(after.left, before.left + 7);
        EXPECT_EQ(after.top, before.top + 5);
        ExpectOutlineOf(w.Handle(), w.layout->Background->Picture()->Bitmap(), dpi);
    }
}

// The fill keeps its inset at each end of the frame: at 100 % it spans the frame less both.
TEST_F(DisplayScaleWindow, ProgressFillSpansTheScaledFrame) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    l->UpdateProgress(3);
    for (int dpi : kScales) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        SendDpiChanged(w.Handle(), dpi);
        const DisplayScale s(dpi);
        EXPECT_EQ(l->ProgressFill->Left(), s.Scaled(24));
        EXPECT_EQ(l->ProgressFill->Width(), l->ProgressFrame->Width() - 2 * s.Scaled(9));
        EXPECT_EQ(l->ProgressFill->Height(), l->ProgressLeft->Height());
        EXPECT_EQ(l->PercentLabel->Caption(), L"100%");
    }
    // A later update is drawn at the scale the window has now.
    l->UpdateProgress(0);
    EXPECT_EQ(l->ProgressFill->Width(), l->ProgressLeft->Width() + l->ProgressRight->Width());
}

// Back at 96 DPI the window is exactly the one that opened there.
TEST_F(DisplayScaleWindow, BackAtTheDesignedScaleEveryPixelIsAsBefore) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    if (w.layout->Scale().Dpi() != 96)
        GTEST_SKIP() << "the display is not at 96 DPI";
    // The pointer away from the window, which moves: no control may come to lie under it. Install
    // shows its focused face once the window is active: on a busy machine that comes late.
    ASSERT_TRUE(wintest::pointer::MoveTo(w.Handle(), -40, -40));
    ASSERT_TRUE(
        wintest::PumpUntil([&] { return GetFocus() == w.layout->InstallButton->Handle(); }, 5000));
    ASSERT_TRUE(Settle(w.Handle()));
    RECT place;
    GetWindowRect(w.Handle(), &place);
    const WindowPixels first(w.Handle());
    SendDpiChanged(w.Handle(), 192);
    ASSERT_TRUE(Settle(w.Handle()));
    EXPECT_FALSE(WindowPixels(w.Handle()) == first);
    SendDpiChanged(w.Handle(), 96);
    SetWindowPos(w.Handle(), nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Settle(w.Handle()));
    InvalidateRect(w.Handle(), nullptr, TRUE);
    ASSERT_TRUE(Settle(w.Handle()));
    const WindowPixels again(w.Handle());
    ASSERT_EQ(again.Width(), first.Width());
    ASSERT_EQ(again.Height(), first.Height());
    std::vector<POINT> differ;
    for (int y = 0; y < first.Height(); ++y)
        for (int x = 0; x < first.Width(); ++x)
            if (again.At(x, y) != first.At(x, y))
                differ.push_back(POINT{x, y});
    if (!differ.empty()) {
        const RECT r = wintest::Bounds(differ);
        ADD_FAILURE() << differ.size() << " pixels differ, within (" << r.left << "," << r.top
                      << ")-(" << r.right << "," << r.bottom << ")";
    }
}

// The dotted focus cues keep their places at every scale: the frame inside Install stays on the
// face's own pixels, clear of its rounded, soft corners (where it would darken the background),
// and the frame round "Restart later." keeps its distance from the box and its text.
TEST_F(DisplayScaleWindow, FocusFramesKeepTheirPlacesAtEachScale) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    ASSERT_TRUE(wintest::pointer::MoveTo(w.Handle(), -40, -40));
    GsButton* install = w.layout->InstallButton;
    for (int dpi : kScales) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        SendDpiChanged(w.Handle(), dpi);
        SetWindowPos(w.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(wintest::PumpUntil([&] { return GetFocus() == install->Handle(); }, 5000));
        InvalidateRect(w.Handle(), nullptr, TRUE);
        ASSERT_TRUE(Settle(w.Handle()));
        const WindowPixels px(w.Handle());
        // The face is green and the caption white: the frame's dots are the only pixels bluer
        // than green; nothing on the button is dark.
        int dots = 0, dark = 0;
        const RECT b = BoundsOf(install);
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) {
                const COLORREF c = px.At(x, y);
                dots += GetBValue(c) > GetGValue(c) + 40;
                dark += std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) < 90;
            }
        EXPECT_GT(dots, 2 * (install->Width() + install->Height()) / 3);
        EXPECT_EQ(dark, 0);
    }
    for (int dpi : kScales) {
        SCOPED_TRACE(testing::Message() << "prompt at " << dpi << " dpi");
        SendDpiChanged(w.Handle(), dpi);
        TfrmWarning prompt(Application);
        prompt.Show();
        prompt.RestartLaterBox->SetFocus();
        ASSERT_TRUE(Settle(prompt.Handle()));
        ASSERT_NE(prompt.RestartLaterBox->FocusCue(), nullptr);
        const DisplayScale s(dpi);
        TRect around = UnionBounds(prompt.RestartLaterBox->BoundsRect(),
                                   prompt.RestartLaterLabel->BoundsRect());
        const int m = s.Scaled(2);
        EXPECT_EQ(prompt.RestartLaterBox->FocusCue()->BoundsRect(),
                  TRect(around.Left - m, around.Top - m, around.Right + m, around.Bottom + m));
        prompt.Hide();
    }
}

// The prompt is built at its owner's scale, and follows a later change.
TEST_F(DisplayScaleWindow, PromptTakesItsOwnersScale) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    SendDpiChanged(w.Handle(), 144);
    const SIZE bg = SkinSize(L"Resource\\Dialog\\Background\\background.png");
    const wchar_t* const ok = L"Resource\\Dialog\\Button\\button_n.png";
    const wchar_t* const box = L"Resource\\Dialog\\Button\\restart_later_n.png";
    for (int dpi : {144, 192}) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        TfrmWarning prompt(Application);
        if (dpi != 144)
            prompt.ChangeScale(dpi);
        const DisplayScale s(dpi);
        EXPECT_EQ(prompt.Scale().Dpi(), dpi);
        ExpectScaledPlaces({{"ok", prompt.OkButton, 237, 152, ok},
                            {"box", prompt.RestartLaterBox, 26, 105, box},
                            {"message", prompt.MessageLabel, 26, 39, nullptr},
                            {"later", prompt.RestartLaterLabel, 56, 108, nullptr}},
                           s);
        EXPECT_EQ(prompt.ClientWidth(), s.Scaled(bg.cx));
        EXPECT_EQ(prompt.ClientHeight(), s.Scaled(bg.cy));
        EXPECT_EQ(prompt.MessageLabel->Font()->Height(), s.Scaled(-12));
        EXPECT_EQ(prompt.OkButton->TextEffect()->Hovered()->Font()->Height(), s.Scaled(15));
        EXPECT_TRUE(prompt.BuiltWhole());
    }
}

// Moved on its own to a monitor of another scale, the prompt lays itself out again there: places,
// sizes, fonts and outline at the new scale, at the place the system suggests.
TEST_F(DisplayScaleWindow, PromptFollowsItsOwnMonitor) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    TfrmWarning prompt(Application);
    const SIZE bg = SkinSize(L"Resource\\Dialog\\Background\\background.png");
    for (int dpi : kScales) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        RECT before;
        GetWindowRect(prompt.Handle(), &before);
        SendDpiChanged(prompt.Handle(), dpi);
        const DisplayScale s(dpi);
        EXPECT_EQ(prompt.Scale().Dpi(), dpi);
        ExpectScaledPlaces(
            {{"ok", prompt.OkButton, 237, 152, L"Resource\\Dialog\\Button\\button_n.png"},
             {"box", prompt.RestartLaterBox, 26, 105,
              L"Resource\\Dialog\\Button\\restart_later_n.png"},
             {"message", prompt.MessageLabel, 26, 39, nullptr},
             {"later", prompt.RestartLaterLabel, 56, 108, nullptr}},
            s);
        EXPECT_EQ(prompt.ClientWidth(), s.Scaled(bg.cx));
        EXPECT_EQ(prompt.MessageLabel->Font()->Height(), s.Scaled(-12));
        RECT after;
        GetWindowRect(prompt.Handle(), &after);
        EXPECT_EQ(after.left, before.left + 7);
        EXPECT_EQ(after.top, before.top + 5);
        ExpectOutlineOf(prompt.Handle(), prompt.Background->Picture()->Bitmap(), dpi);
    }
    // The main window keeps its own scale.
    EXPECT_EQ(w.layout->Scale(), DisplayScale(DisplayScale::SystemDpi()));
}

// Text fits at every scale in the language of the process: no label runs into the next column
// or out of the window, no row into the next row, no caption out of its button.
class TextFits : public ::testing::TestWithParam<const wchar_t*> {};

void ExpectInside(const char* what, RECT inner, RECT outer) {
    EXPECT_GE(inner.left, outer.left) << what;
    EXPECT_GE(inner.top, outer.top) << what;
    EXPECT_LE(inner.right, outer.right) << what;
    EXPECT_LE(inner.bottom, outer.bottom) << what;
}

TEST_P(TextFits, InBothWindowsAtEveryScale) {
    if (GetModuleHandleW(L"BrMultiLang.dll"))
        GTEST_SKIP() << "the language is chosen once per process; needs a process of its own";
    UseLanguage(GetParam());
    ScreenLock lock;
    // The demo kit's longest names, at the longest versions a package shows.
    Catalogue catalogue({{L"BRUX Tidepoint Launcher", L"10.12.3", false},
                         {L"BRUX Tidepoint \u00c9diteur", L"1.2", true},
                         {L"BRUX Tidepoint Server", L"1.0", false}});
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    const wchar_t* const states[] = {L"", L"Installing", L"Done", L"Failed"};
    const int codes[] = {STATUS_REFRESH, STATUS_INSTALLING, STATUS_DONE, STATUS_FAILED};
    for (int dpi : kScales) {
        SendDpiChanged(w.Handle(), dpi);
        const DisplayScale s(dpi);
        const int width = w.form->ClientWidth();
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, state "
                                            << testing::PrintToString(std::wstring(states[k])));
            for (int i = 0; i < 3; ++i)
                l->UpdateStatus(codes[k], i);
            for (int i = 0; i < 3; ++i) {
                const RECT row{0, s.Scaled(57 + 22 * i), width, s.Scaled(57 + 22 * (i + 1))};
                // Each column ends before the next begins; the last inside the list's panel.
                ExpectInside("name", BoundsOf(l->NameLabels[i]),
                             RECT{row.left, row.top, s.Scaled(256) - s.Scaled(4), row.bottom});
                ExpectInside("version", BoundsOf(l->VersionLabels[i]),
                             RECT{row.left, row.top, s.Scaled(486) - s.Scaled(4), row.bottom});
                ExpectInside("state", BoundsOf(l->StatusLabels[i]),
                             RECT{row.left, row.top, s.Scaled(612), row.bottom});
            }
        }
        SCOPED_TRACE(testing::Message() << dpi << " dpi");
        // The title stays on its bar, left of the Hide button.
        ExpectInside("title", BoundsOf(l->TitleLabel),
                     RECT{0, 0, l->HideButton->Left() - s.Scaled(4), s.Scaled(50)});
        l->UpdateProgress(3);
        ExpectInside("percent", BoundsOf(l->PercentLabel),
                     RECT{l->ProgressFrame->Left() + l->ProgressFrame->Width(), 0, width,
                          l->InstallButton->Top()});
        const SIZE install = CaptionExtent(l->InstallButton);
        EXPECT_LE(install.cx, l->InstallButton->Width() - 2 * s.Scaled(6)) << "install caption";
        EXPECT_LE(install.cy, l->InstallButton->Height()) << "install caption";
    }
    for (int dpi : kScales) {
        SCOPED_TRACE(testing::Message() << "prompt at " << dpi << " dpi");
        SendDpiChanged(w.Handle(), dpi);
        TfrmWarning prompt(Application);
        const DisplayScale s(dpi);
        for (bool failed : {false, true}) {
            prompt.ShowOutcome(failed);
            ExpectInside(
                "message", BoundsOf(prompt.MessageLabel),
                RECT{0, 0, prompt.ClientWidth() - s.Scaled(10), prompt.RestartLaterBox->Top()});
        }
        ExpectInside("later", BoundsOf(prompt.RestartLaterLabel),
                     RECT{prompt.RestartLaterBox->Left() + prompt.RestartLaterBox->Width(), 0,
                          prompt.ClientWidth() - s.Scaled(10), prompt.OkButton->Top()});
        const SIZE ok = CaptionExtent(prompt.OkButton);
        EXPECT_LE(ok.cx, prompt.OkButton->Width() - 2 * s.Scaled(6)) << "OK caption";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFits, ::testing::Values(L"en", L"de", L"fr", L"ja"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             std::string name;
                             for (const wchar_t* c = info.param; *c; ++c)
                                 name += static_cast<char>(*c);
                             return name;
                         });

} // namespace
