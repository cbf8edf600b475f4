// Ownership, painting order, transparency, double buffering, layout of controls on forms.
#include "platform/TLabel.h"
#include "tests/platform/WindowTestKit.h"
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace wintest;

namespace {

// Destructor counts by control name, shared by the tests that use Counted, which clear it first.
// Looking up a name that never died yields 0, so a leaked control fails the comparison with 1.
std::map<std::wstring, int>& Deaths() {
    static std::map<std::wstring, int> m;
    return m;
}

// Wraps any control class so that its destruction is counted in Deaths under the given name. Names
// must differ within a test, or the counts of two controls run together.
template <class Base> class Counted : public Base {
public:
    Counted(TComponent* Owner, std::wstring Name) : Base(Owner), name_(std::move(Name)) {}
    ~Counted() override { ++Deaths()[name_]; }

private:
    std::wstring name_;
};

} // namespace

// Ownership and parenthood are separate links, and either can lead to a control's destruction. The
// controls cover the combinations: owned by the form but on the panel, on the form without an
// owner, owned without a parent, and owned by the panel they sit on.
TEST(ControlTree, DestroyingAFormDestroysEachControlOnce) {
    Deaths().clear();
    auto* form = new Counted<TForm>(nullptr, L"form");
    auto* panel = new Counted<TCustomControl>(form, L"panel");
    panel->SetParent(form);
    panel->SetBounds(0, 0, 50, 50);
    // Reachable twice, from its owner the form and from its parent the panel, so whichever
    // destroys it must take it off the other's list.
    auto* onPanel = new Counted<TLabel>(form, L"owned by form, on panel");
    onPanel->SetParent(panel);
    // Without an owner, its parent is what must destroy it.
    auto* unowned = new Counted<TGraphicControl>(nullptr, L"unowned, on form");
    unowned->SetParent(form);
    auto* ownedOnly = new Counted<TLabel>(form, L"owned, no parent");
    (void)ownedOnly;
    auto* inner = new Counted<TCustomControl>(panel, L"owned by panel");
    inner->SetParent(panel);
    form->Handle(); // real windows for all of them
    // Creating the form's window must have created the nested ones too, so that the deletion below
    // also takes down real windows.
    ASSERT_TRUE(inner->HandleAllocated());

    // A count of 0 below would mean a leak, and 2 a second destruction through the other link.
    delete form;
    for (const wchar_t* n : {L"form", L"panel", L"owned by form, on panel", L"unowned, on form",
                             L"owned, no parent", L"owned by panel"})
        EXPECT_EQ(Deaths()[n], 1) << std::string(n, n + wcslen(n));
}

TEST(ControlTree, DeletingAControlFirstLeavesItsParentAndOwner) {
    Deaths().clear();
    TForm* form = ShownForm(TRect(20, 20, 220, 120));
    auto* label = new Counted<TLabel>(form, L"label");
    label->SetParent(form);
    auto* child = new Counted<TCustomControl>(form, L"child");
    child->SetParent(form);
    child->SetBounds(10, 10, 40, 40);
    ShowAndPaint(form);
    // Read now, since the control cannot be asked once it is deleted; the handle is used to see
    // that its window is gone too.
    HWND childWnd = child->Handle();
    // Taken before the deletions, so the checks are on the difference of two and not on absolute
    // counts.
    int controls = form->ControlCount(), components = form->ComponentCount();

    delete label;
    delete child;
    EXPECT_EQ(form->ControlCount(), controls - 2);
    EXPECT_EQ(form->ComponentCount(), components - 2);
    EXPECT_FALSE(IsWindow(childWnd));
    form->Invalidate();
    UpdateWindow(form->Handle()); // painting must not reach the deleted controls
    delete form;
    EXPECT_EQ(Deaths()[L"label"], 1);
    EXPECT_EQ(Deaths()[L"child"], 1);
}

TEST(ControlTree, DeletingAWindowlessControlHoldingTheCaptureReleasesIt) {
    TForm* form = ShownForm(TRect(20, 20, 220, 120));
    auto* g = new SolidGraphic(form, form, TRect(0, 0, 30, 30), clRed);
    ShowAndPaint(form);
    // A windowless control has no window to capture with, so its form's window holds the capture
    // on its behalf.
    g->SetMouseCapture(true);
    ASSERT_EQ(GetCapture(), form->Handle());
    ASSERT_TRUE(g->MouseCapture());
    delete g;
    // Had the form kept the capture, mouse messages would still be meant for a control that no
    // longer exists.
    EXPECT_NE(GetCapture(), form->Handle());
    delete form;
}

TEST(ControlTree, WindowlessControlsStackInCreationOrderAndChildWindowsLieAbove) {
    TForm* form = ShownForm(TRect(40, 40, 240, 140), clWhite);
    // The child window is created first: being a window it still lies above the others.
    new SolidWindow(form, form, TRect(120, 0, 160, 100), clBlue);
    // The three graphics overlap in steps, so each probe point below has a known topmost control.
    // The third crosses the window at x 120 to 160 and shows again beside it.
    new SolidGraphic(form, form, TRect(0, 0, 200, 100), RGB(200, 0, 0));
    new SolidGraphic(form, form, TRect(20, 20, 140, 80), RGB(0, 160, 0));
    new SolidGraphic(form, form, TRect(40, 40, 180, 60), RGB(250, 200, 0));
    ShowAndPaint(form);

    // Points are in the form's client coordinates.
    struct Probe {
        int x, y;
        COLORREF expected;
    } probes[] = {
        {5, 5, RGB(200, 0, 0)},      // only the first
        {30, 30, RGB(0, 160, 0)},    // second over first
        {50, 50, RGB(250, 200, 0)},  // third over second
        {130, 50, RGB(0, 0, 255)},   // the window over the third
        {130, 10, RGB(0, 0, 255)},   // the window over the first
        {170, 50, RGB(250, 200, 0)}, // third beside the window
    };
    for (const Probe& p : probes)
        EXPECT_EQ(PixelOf(form->Handle(), p.x, p.y), p.expected) << p.x << "," << p.y;

    // Repainting one control in the middle keeps the order.
    form->Controls(2)->Repaint();
    // Repainting one control must not put it on top of the graphics created after it, nor over the
    // child window, so the same probes hold.
    for (const Probe& p : probes)
        EXPECT_EQ(PixelOf(form->Handle(), p.x, p.y), p.expected) << "after repaint " << p.x;
    delete form;
}

TEST(ControlTree, TransparentLabelShowsTheBackgroundBeneathIt) {
    // The same label over a blue graphic: transparent, the blue shows around the glyphs; otherwise
    // the label's own yellow does.
    struct Case {
        bool transparent;
        COLORREF around; // a pixel of the label off the glyphs
    } cases[] = {{true, RGB(0, 128, 255)}, {false, RGB(255, 255, 0)}};
    for (const Case& c : cases) {
        TForm* form = ShownForm(TRect(40, 40, 240, 140), clWhite);
        new SolidGraphic(form, form, TRect(0, 0, 200, 100), RGB(0, 128, 255));
        auto* label = new TLabel(form);
        label->SetParent(form);
        label->SetColor(RGB(255, 255, 0));
        label->SetTransparent(c.transparent);
        label->Font()->SetName(L"Tahoma");
        label->Font()->SetHeight(-20);
        label->Font()->SetColor(clBlack);
        label->SetCaption(L"IIII");
        // The zero size is replaced by auto-sizing; the assertion on the width below makes sure
        // there is a label to probe.
        label->SetBounds(10, 10, 0, 0);
        ShowAndPaint(form);
        ASSERT_GT(label->Width(), 10);

        // The leftmost pixel of the label's bottom row, below the baseline where the capitals have
        // no ink.
        EXPECT_EQ(PixelOf(form->Handle(), 10, 10 + label->Height() - 1), c.around)
            << "transparent " << c.transparent;
        int dark = 0;
        // Counts pure black pixels along the label's middle row, which crosses the upright strokes
        // of the caption.
        for (int x = 10; x < 10 + label->Width(); ++x)
            dark += PixelOf(form->Handle(), x, 10 + label->Height() / 2) == RGB(0, 0, 0);
        EXPECT_GT(dark, 3) << "the text itself is drawn";
        delete form;
    }
}

namespace {

// Reads, in the middle of its own paint, what the screen shows under it.
class PeekingGraphic : public TGraphicControl {
public:
    // With Opaque the control declares that it covers its whole area, which the test of
    // invalidation without erasing relies on.
    explicit PeekingGraphic(TWinControl* AParent, bool Opaque = false) : TGraphicControl(AParent) {
        SetBounds(0, 0, 100, 60);
        SetParent(AParent);
        if (Opaque)
            SetControlStyle(ControlStyle() << csOpaque);
    }
    int paints = 0;
    COLORREF seenDuringPaint = 0;

protected:
    // The screen is read before anything is drawn, so the value is what a viewer sees at that
    // moment. Form windows show the old picture if painting goes to a buffer, and the erased
    // background if it goes straight to the screen.
    void Paint() override {
        ++paints;
        seenDuringPaint = PixelOf(Parent()->Handle(), 50, 30);
        Canvas()->Brush()->SetColor(RGB(0, 200, 0));
        Canvas()->FillRect(ClientRect());
    }
};

} // namespace

TEST(ControlTree, DoubleBufferedFormPaintsOncePerInvalidationWithoutShowingTheErase) {
    // With buffering, the green of the previous paint stays visible until the new picture is
    // finished. Without it, the form's red erase is on screen while the control paints.
    struct Case {
        bool doubleBuffered;
        COLORREF midPaint; // what the screen shows while the control paints
    } cases[] = {{true, RGB(0, 200, 0)}, {false, RGB(255, 0, 0)}};
    for (const Case& c : cases) {
        TForm* form = ShownForm(TRect(60, 60, 160, 120), RGB(255, 0, 0));
        form->SetDoubleBuffered(c.doubleBuffered);
        auto* g = new PeekingGraphic(form);
        // The first paint puts the control's green on the screen; the buffered rounds depend on
        // finding it there.
        ShowAndPaint(form);
        ASSERT_EQ(PixelOf(form->Handle(), 50, 30), RGB(0, 200, 0));

        for (int round = 1; round <= 3; ++round) {
            int before = g->paints;
            form->Invalidate();
            form->Invalidate(); // two requests before the paint: still one paint
            UpdateWindow(form->Handle());
            // Handles whatever is still queued, so a second paint caused by the first would be
            // counted as well.
            Application->ProcessMessages();
            EXPECT_EQ(g->paints, before + 1) << "double buffered " << c.doubleBuffered;
            EXPECT_EQ(g->seenDuringPaint, c.midPaint) << "double buffered " << c.doubleBuffered;
        }
        EXPECT_EQ(PixelOf(form->Handle(), 50, 30), RGB(0, 200, 0));
        delete form;
    }
}

namespace {

// One colour per row of the form, whatever part of it is painted.
class RowStripes : public TGraphicControl {
public:
    // Bounds are given in the parent's coordinates, and the stripe colours follow from them.
    RowStripes(TWinControl* AParent, TRect Bounds) : TGraphicControl(AParent) {
        SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        SetParent(AParent);
    }

protected:
    void Paint() override {
        for (int y = 0; y < Height(); ++y) {
            // The colour depends on the row within the form and not on the part being painted, so
            // a shifted band would show wrong colours. Row 300 gives red 300 % 256 = 44 and green
            // 2100 % 256 = 52.
            const int row = Top() + y;
            Canvas()->Brush()->SetColor(TColor(RGB(row % 256, (row * 7) % 256, 90)));
            Canvas()->FillRect(TRect(0, y, Width(), y + 1));
        }
    }
};

// The client area's pixels as the window holds them.
std::vector<COLORREF> ClientPixels(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    BITMAPINFO bi{};
    // The negative height makes the rows run from top to bottom, and 32-bit pixels need no row
    // padding, so the pixel at (x, y) sits at index y * width + x.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
    // The pixels are read straight from memory next, so GDI has to have finished the BitBlt.
    GdiFlush();
    // Copied into the vector because the bits go away with the DIB section.
    std::vector<COLORREF> pixels(static_cast<const uint32_t*>(bits),
                                 static_cast<const uint32_t*>(bits) + r.right * r.bottom);
    // The bitmap has to be out of the DC before it is deleted.
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(hwnd, screen);
    // Read as a 32-bit value the blue is in the lowest byte, where a COLORREF has its red, so the
    // two are swapped: pure red is 0x00FF0000 here and GetBValue fetches its 255.
    for (COLORREF& p : pixels) // B, G, R, x in memory
        p = RGB(GetBValue(p), GetGValue(p), GetRValue(p));
    return pixels;
}

} // namespace

// A double-buffered form taller than its memory bitmap holds at once is painted band by band:
// controls across the bands' edges included, it shows what it shows painted straight on screen.
TEST(ControlTree, TallDoubleBufferedFormShowsWhatAnUnbufferedOneShows) {
    // Indexed by the flag: shown[0] is the unbuffered form and shown[1] the buffered one.
    std::vector<COLORREF> shown[2];
    for (bool buffered : {false, true}) {
        TForm* form = ShownForm(TRect(40, 20, 240, 920), RGB(255, 0, 0));
        // Nothing but this flag differs between the two forms, so any differing pixel comes from
        // the way the form is painted.
        form->SetDoubleBuffered(buffered);
        new RowStripes(form, TRect(0, 0, 100, 900));
        new SolidGraphic(form, form, TRect(120, 300, 180, 700), RGB(0, 0, 200));
        auto* label = new TLabel(form);
        label->SetParent(form);
        label->SetTransparent(true);
        label->Font()->SetName(L"Tahoma");
        label->Font()->SetHeight(-40);
        label->Font()->SetColor(clBlack);
        label->SetCaption(L"IIII");
        label->SetBounds(110, 310, 0, 0); // across the edge of a band of 327 rows
        ShowAndPaint(form);
        // The whole client area is painted again in one go, which makes the buffered form go
        // through its bands from top to bottom.
        form->Invalidate();
        UpdateWindow(form->Handle());
        shown[buffered] = ClientPixels(form->Handle());
        delete form;
    }
    ASSERT_EQ(shown[0].size(), 200u * 900u);
    // Guards against comparing two equally wrong pictures. Row 899 gives 899 % 256 = 131 and 6293
    // % 256 = 149, read at column 50 inside the stripes.
    EXPECT_EQ(shown[0][899 * 200 + 50], RGB(899 % 256, (899 * 7) % 256, 90)) << "the last row";
    int differ = 0;
    for (size_t i = 0; i < shown[0].size(); ++i)
        differ += shown[0][i] != shown[1][i];
    EXPECT_EQ(differ, 0);
}

namespace {

// Proposes 33 by 44 whatever size it is handed, and answer says whether that proposal counts.
class FixedSize : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    bool CanAutoSize(int& W, int& H) override {
        W = 33;
        H = 44;
        return answer;
    }
    bool answer = true;
};

} // namespace

TEST(ControlTree, AutoSizeTakesTheSizeTheControlProposes) {
    // The proposed size is taken only if auto-sizing is on and CanAutoSize returns true; in the
    // other two cases the 5 by 6 from SetBounds stands.
    struct Case {
        bool autoSize, answer;
        int w, h;
    } cases[] = {{true, true, 33, 44}, {true, false, 5, 6}, {false, true, 5, 6}};
    for (const Case& c : cases) {
        FixedSize f(nullptr);
        // Set before the size calls, so the answer is in place when auto-sizing asks for it.
        f.answer = c.answer;
        f.SetAutoSize(c.autoSize);
        f.SetBounds(1, 2, 5, 6);
        // Auto-sizing changes the size only; the corner stays at (1, 2), so the first case ends at
        // (34, 46).
        EXPECT_EQ(f.BoundsRect(), TRect(1, 2, 1 + c.w, 2 + c.h)) << c.autoSize << " " << c.answer;
    }
}

namespace {
// Measures a line directly with GDI, giving the tests a height to compare that does not come from
// the label's own code.
int LineHeight(TFont* Font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font->Handle());
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}
} // namespace

TEST(ControlTree, AutoSizedLabelFitsItsTextAndFont) {
    TForm* form = ShownForm(TRect(0, 0, 300, 200));
    TLabel* label = new TLabel(form);
    label->SetParent(form);
    label->Font()->SetName(L"Tahoma");
    label->Font()->SetHeight(15);
    label->SetCaption(L"Hi");
    // The width of the two-letter caption is kept as the yardstick for the longer one.
    int shortW = label->Width();
    EXPECT_EQ(label->Height(), LineHeight(label->Font()));
    label->SetCaption(L"Hi there, a longer caption");
    EXPECT_GT(label->Width(), shortW * 3);
    label->Font()->SetHeight(30);
    int line30 = LineHeight(label->Font());
    EXPECT_EQ(label->Height(), line30);
    label->SetCaption(L"");
    // An empty caption takes no width but keeps the height of one line.
    EXPECT_EQ(label->Width(), 0);
    EXPECT_EQ(label->Height(), line30);

    // Wrapping keeps the width and grows downwards.
    label->Font()->SetHeight(15);
    // Auto-sizing is off while the width is set to 60 and the caption changes; otherwise the label
    // would resize itself before there is a width to wrap to.
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetBounds(0, 0, 60, 15);
    label->SetCaption(L"one two three four five six");
    label->SetAutoSize(true);
    EXPECT_EQ(label->Width(), 60);
    // Six words cannot fit on two lines of 60 pixels in this font, so at least three lines are
    // expected.
    EXPECT_GE(label->Height(), 3 * LineHeight(label->Font()));
    delete form;
}

// The caption's advance in the font, as DrawText measures it.
int AdvanceWidth(TFont* Font, const std::wstring& Text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font->Handle());
    // The right edge is far beyond any caption used here; DT_CALCRECT then pulls it in to the
    // text's width and draws nothing.
    RECT r{0, 0, 0x7FFF, 0};
    // DT_NOPREFIX makes an ampersand count as a character and not as an underline mark.
    DrawTextW(dc, Text.c_str(), int(Text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    return r.right - r.left;
}

// Sizes are remembered by face, height, style and caption: a label brought back to an earlier
// font takes that font's size, one that changes only its colour keeps its size, and every
// attribute that shapes the text gives the size of its own text.
TEST(ControlTree, AutoSizeFollowsEachAttributeThatShapesTheText) {
    TForm* form = ShownForm(TRect(0, 0, 400, 200));
    const std::wstring text = L"Not Installed yet";
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Step {
        const char* name;
        void (*apply)(TLabel*);
    };
    const Step steps[] = {
        {"face", [](TLabel* l) { l->Font()->SetName(L"Verdana"); }},
        {"height", [](TLabel* l) { l->Font()->SetHeight(22); }},
        {"bold", [](TLabel* l) { l->Font()->SetStyle(TFontStyles() << fsBold); }},
        {"caption", [](TLabel* l) { l->SetCaption(L"1.0"); }},
    };
    // Sets all four attributes again, so that each step changes exactly one of them against the
    // same starting point.
    auto base = [&](TLabel* l) {
        l->Font()->SetName(L"Tahoma");
        l->Font()->SetHeight(15);
        l->Font()->SetStyle(TFontStyles());
        l->SetCaption(text);
    };
    TLabel* label = new TLabel(form);
    label->SetParent(form);
    base(label);
    const int baseW = label->Width(), baseH = label->Height();
    const int baseAdvance = AdvanceWidth(label->Font(), text);
    EXPECT_GE(baseW, baseAdvance);
    for (const Step& s : steps) {
        base(label);
        s.apply(label);
        const int advance = AdvanceWidth(label->Font(), label->Caption());
        // If the step left the text's advance unchanged, a label with a stale size would go
        // unnoticed.
        ASSERT_NE(advance, baseAdvance) << s.name;
        EXPECT_GE(label->Width(), advance) << s.name;
        // A label may be wider than the advance, since glyphs can reach past it, but by no more
        // than its own height.
        EXPECT_LE(label->Width(), advance + label->Height()) << s.name;
        EXPECT_EQ(label->Height(), LineHeight(label->Font())) << s.name;
        EXPECT_TRUE(label->Width() != baseW || label->Height() != baseH) << s.name;
        // Back to the first font: its size again.
        base(label);
        EXPECT_EQ(label->Width(), baseW) << s.name;
        EXPECT_EQ(label->Height(), baseH) << s.name;
    }
    // Colour does not shape the text, so the width must stay.
    label->Font()->SetColor(clRed);
    EXPECT_EQ(label->Width(), baseW);
    // Many other captions later, the first one still measures the same.
    for (int i = 0; i < 100; ++i)
        label->SetCaption(std::to_wstring(i * 7919));
    // The hundred numbers before this are all different, so whatever is remembered about sizes has
    // had many other entries in between.
    label->SetCaption(text);
    EXPECT_EQ(label->Width(), baseW);
    delete form;
}

TEST(ControlTree, ParentFontFollowsTheParentUntilTheControlsOwnFontChanges) {
    TForm* form = ShownForm(TRect(0, 0, 100, 100));
    form->Font()->SetName(L"Tahoma");
    form->Font()->SetHeight(-11);
    TLabel* follower = new TLabel(form);
    follower->SetParent(form);
    TLabel* own = new TLabel(form);
    own->SetParent(form);
    EXPECT_TRUE(follower->ParentFont());
    EXPECT_EQ(follower->Font()->Height(), -11);
    // Even a change of colour makes the font the control's own, although its face and height still
    // equal the parent's.
    own->Font()->SetColor(clRed);
    EXPECT_FALSE(own->ParentFont());

    form->Font()->SetHeight(-20);
    EXPECT_EQ(follower->Font()->Height(), -20);
    EXPECT_TRUE(follower->ParentFont());
    // It keeps the height it had taken over from the parent before it went its own way.
    EXPECT_EQ(own->Font()->Height(), -11);
    delete form;
}

// The chain is outer, panel, inner, deep: a form inside a control on another form. One label has
// no parent at all and another sits on a panel that is on no form.
TEST(ControlTree, GetParentFormFindsTheOuterOrTheNearestForm) {
    TForm outer(nullptr);
    TCustomControl panel(nullptr);
    panel.SetParent(&outer);
    TForm inner(nullptr);
    inner.SetParent(&panel);
    TLabel deep(nullptr);
    deep.SetParent(&inner);
    TLabel loose(nullptr);
    TCustomControl orphanPanel(nullptr);
    TLabel onOrphan(nullptr);
    onOrphan.SetParent(&orphanPanel);

    // top asks for the outermost form, otherwise the nearest one counts. A form asked about itself
    // is its own answer, and a chain without a form gives null.
    struct Case {
        TControl* control;
        bool top;
        TCustomForm* expected;
    } cases[] = {
        {&deep, true, &outer},   {&deep, false, &inner},     {&panel, true, &outer},
        {&loose, true, nullptr}, {&onOrphan, true, nullptr}, {&onOrphan, false, nullptr},
        {&outer, true, &outer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetParentForm(c.control, c.top), c.expected);
    // A parent destroys the controls on it, and these live on the stack, so they are detached
    // before any of them goes out of scope.
    deep.SetParent(nullptr);
    inner.SetParent(nullptr);
    panel.SetParent(nullptr);
    onOrphan.SetParent(nullptr);
}

namespace {

// The box around the dark pixels a form shows within R.
TRect InkBox(HWND hwnd, TRect R) {
    // Starts inside out, so the first dark pixel sets all four edges. Without any ink Left stays
    // at or beyond Right, which the caller checks.
    TRect box(R.Right, R.Bottom, R.Left, R.Top);
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            if (GetGValue(PixelOf(hwnd, x, y)) < 100) {
                // Left and Top are the pixel itself while Right and Bottom are one past it, as
                // TRect has exclusive ends.
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

} // namespace

TEST(ControlTree, LabelPlacesItsTextByAlignmentAndLayout) {
    struct Case {
        TAlignment alignment;
        TTextLayout layout;
        int column, row; // 0 start, 1 middle, 2 end of the label, for the text's centre
    } cases[] = {
        {taLeftJustify, tlTop, 0, 0},
        {taCenter, tlCenter, 1, 1},
        {taRightJustify, tlBottom, 2, 2},
        {taRightJustify, tlTop, 2, 0},
    };
    for (const Case& c : cases) {
        TForm* form = ShownForm(TRect(30, 30, 250, 130), clWhite);
        auto* label = new TLabel(form);
        label->SetParent(form);
        // The label must stay larger than its text, or alignment and layout would have no room to
        // show.
        label->SetAutoSize(false);
        label->SetBounds(10, 10, 180, 60);
        label->SetColor(clWhite);
        label->Font()->SetName(L"Tahoma");
        label->Font()->SetHeight(-12);
        label->Font()->SetColor(clBlack);
        label->SetAlignment(c.alignment);
        label->SetLayout(c.layout);
        label->SetCaption(L"HHH");
        ShowAndPaint(form);
        TRect ink = InkBox(form->Handle(), label->BoundsRect());
        ASSERT_LT(ink.Left, ink.Right) << "some text is drawn";
        // Subtracting 10 turns the form's coordinates into the label's, which starts at (10, 10).
        int cx = (ink.Left + ink.Right) / 2 - 10, cy = (ink.Top + ink.Bottom) / 2 - 10;
        // Splits the width into thirds: a centre at 90 gives 270 / 180 = 1, the middle, while 0 to
        // 59 give 0 and 120 to 179 give 2. The height of 60 is split the same way below.
        EXPECT_EQ(cx * 3 / 180, c.column) << "alignment " << c.alignment;
        EXPECT_EQ(cy * 3 / 60, c.row) << "layout " << c.layout;
        delete form;
    }
}

namespace {

// Writes focus and key events of several controls into one list, so their order across controls
// can be checked too.
struct KeyLog : TObject {
    std::vector<std::string> events;
    void Enter(TObject*) { events.push_back("enter"); }
    void Exit(TObject*) { events.push_back("exit"); }
    void Down(TObject*, unsigned short& Key, TShiftState) {
        events.push_back("down " + std::to_string(Key));
    }
    // The key is logged before it is cleared, so a swallowed key still appears in the log.
    void Press(TObject*, wchar_t& Key) {
        events.push_back("press " + std::to_string(Key));
        if (Key == L'x')
            Key = 0; // swallowed
    }
};

// Records the character that is left once the OnKeyPress handler has run, with 0 for one it
// swallowed.
class KeyTarget : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<int> keysAfterHandler;

protected:
    void KeyPress(wchar_t& Key) override {
        TCustomControl::KeyPress(Key); // the handler first; it may change the key
        keysAfterHandler.push_back(Key);
    }
};

} // namespace

TEST(ControlTree, KeysReachTheFocusedControlAndTabMovesAlongTheTabStops) {
    TForm* form = ShownForm(TRect(30, 30, 230, 130));
    KeyLog log;
    KeyTarget* first = new KeyTarget(form);
    TCustomControl* skipped = new TCustomControl(form);
    TCustomControl* second = new TCustomControl(form);
    int x = 0;
    // The cast gives the list a single element type. The controls land side by side at x 40, 80
    // and 120.
    for (TCustomControl* c : {static_cast<TCustomControl*>(first), skipped, second}) {
        c->SetParent(form);
        c->SetBounds(x += 40, 10, 30, 30);
    }
    first->SetTabStop(true);
    second->SetTabStop(true);
    first->SetOnKeyDown(TKeyEvent(&log, &KeyLog::Down));
    first->SetOnKeyPress(TKeyPressEvent(&log, &KeyLog::Press));
    first->SetOnExit(TNotifyEvent(&log, &KeyLog::Exit));
    second->SetOnEnter(TNotifyEvent(&log, &KeyLog::Enter));
    ShowAndPaint(form);

    first->SetFocus();
    ASSERT_TRUE(first->Focused());
    // Posted and not sent, so that it passes through the application's message loop, where key
    // presses are translated and Tab is picked out.
    PostMessageW(first->Handle(), WM_KEYDOWN, 'A', 0); // translated into the character 'a'
    Application->ProcessMessages();
    // A character posted directly has no key press before it, so the log gets "press 120" without
    // a "down".
    PostMessageW(first->Handle(), WM_CHAR, L'x', 0);
    Application->ProcessMessages();
    // The first character arrives unchanged; the second was set to 0 by the handler before the
    // control looked at it.
    EXPECT_EQ(first->keysAfterHandler, (std::vector<int>{L'a', 0}));

    PostMessageW(first->Handle(), WM_KEYDOWN, VK_TAB, 0);
    Application->ProcessMessages();
    EXPECT_TRUE(second->Focused()) << "the control without TabStop is passed over";
    // Tab leaves no "down 9" behind: it moves the focus and does not reach the control's key
    // handler. The old control's exit comes before the new one's enter.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"down 65", "press 97", "press 120", "exit", "enter"}));
    PostMessageW(second->Handle(), WM_KEYDOWN, VK_TAB, 0);
    Application->ProcessMessages();
    EXPECT_TRUE(first->Focused()) << "and round again";
    delete form;
}

TEST(ControlTree, MovingTheWindowFromOutsideUpdatesTheBounds) {
    // The system moves the window itself when it is dragged (WM_SYSCOMMAND): the control's
    // Left and Top follow the window.
    TForm* form = ShownForm(TRect(30, 30, 230, 130));
    ShowAndPaint(form);
    // SWP_NOSIZE makes the two zeros count for nothing, so the form keeps its 200 by 100 and ends
    // at (500, 300).
    SetWindowPos(form->Handle(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // No messages are pumped in between: the system reports the move to the window during the call
    // itself.
    EXPECT_EQ(form->BoundsRect(), TRect(300, 200, 500, 300));
    auto* child = new SolidWindow(form, form, TRect(10, 10, 50, 50), clRed);
    // Asking for the handle makes sure the window exists before it is moved.
    child->Handle();
    // A child window's position is relative to its parent's client area, as the control's own
    // bounds are.
    MoveWindow(child->Handle(), 20, 25, 40, 40, TRUE);
    EXPECT_EQ(child->BoundsRect(), TRect(20, 25, 60, 65));
    delete form;
}

namespace {

// The rightmost inked column of Text drawn alone, unclipped, in Font at x 0.
int InkRightAlone(TFont* Font, const std::wstring& Text) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen's DC, because a new memory DC holds a monochrome bitmap and
    // would give one without grey levels.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 600, 60);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    RECT all{0, 0, 600, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldFont = SelectObject(dc, Font->Handle());
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    // Without clipping, glyph parts that reach past the measured text are found as well.
    DrawTextW(dc, Text.c_str(), -1, &all, DT_NOCLIP | DT_SINGLELINE | DT_NOPREFIX);
    // Stays -1 if nothing was drawn, which cannot be taken for an inked column.
    int right = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 600; ++x)
            if (GetGValue(GetPixel(dc, x, y)) < 200)
                right = std::max(right, x);
    // Font and bitmap leave the DC before the bitmap is deleted; the font belongs to the TFont and
    // is not deleted here.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
    return right;
}

} // namespace

TEST(ControlTree, AutoSizedLabelShowsItsWholeCaption) {
    // Made the way the installer's factory and layout make their labels.
    for (const wchar_t* text : {L"Install Sucessful! Computer will be restart now.",
                                L"Nicht installiert", L"Restart later.", L"Not Installed"}) {
        TForm* form = ShownForm(TRect(20, 20, 620, 120), clWhite);
        ShowAndPaint(form);
        auto* label = new TLabel(form);
        label->Font()->SetName(L"Verdana");
        label->Font()->SetHeight(15);
        label->SetTransparent(true);
        label->SetAutoSize(true);
        // Hidden during the setup, so nothing is shown until the caption, the place and the final
        // font are set.
        label->SetVisible(false);
        label->SetWidth(100);
        label->SetHeight(15);
        label->SetParent(form);
        // From here on the font differs from the one set first, so the label has to follow with
        // its size or the caption is cut off.
        label->Font()->SetColor(0x444444);
        label->Font()->SetName(L"Arial");
        label->Font()->SetSize(9);
        label->SetLeft(26);
        label->SetTop(39);
        label->SetCaption(text);
        label->SetVisible(true);
        UpdateWindow(form->Handle());
        Application->ProcessMessages();

        int right = -1;
        // The search goes on to x 600, far past the label, so ink outside its width would be found
        // as well as ink missing inside it.
        for (int y = 39; y < 39 + label->Height(); ++y)
            for (int x = 26; x < 600; ++x)
                if (GetGValue(PixelOf(form->Handle(), x, y)) < 200)
                    right = std::max(right, x);
        // Equal distances mean that the last glyph is shown whole, including any part reaching
        // beyond its advance.
        EXPECT_EQ(right - 26, InkRightAlone(label->Font(), text))
            << std::string(text, text + wcslen(text)) << " width " << label->Width();
        delete form;
    }
}

// A label with an end ellipsis shows the longest start of its text that fits its width, then
// "\u2026", in ink as well as in measure; sized by hand or capped by MaxWidth alike, a text of one
// long word too. A text that fits, or a label without the ellipsis, shows its text as it is.
TEST(ControlTree, LabelCutAtItsEndShowsAnEllipsisInsideItsWidth) {
    // cut tells whether the text is too long for the label and has an ellipsis set; the last case
    // is too long as well but has none, so its text stays whole.
    struct Case {
        const wchar_t* text;
        bool autoSize;
        TEllipsisPosition ellipsis;
        bool cut;
    };
    const Case cases[] = {
        {L"BRUX Tidepoint Kartenbetrachter f\u00fcr Vermessungs\u00e4mter", false, epEndEllipsis,
         true},
        {L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false, epEndEllipsis, true},
        {L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true, epEndEllipsis, true},
        {L"\u56f3\u9762\u30d3\u30e5\u30fc\u30a2\u30fb\u30d7\u30ed\u30d5\u30a7\u30c3\u30b7\u30e7"
         L"\u30ca\u30eb\u7248",
         true, epEndEllipsis, true},
        {L"Not Installed", true, epEndEllipsis, false},
        {L"Not Installed", false, epEndEllipsis, false},
        {L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false, epNone, false},
    };
    // Serves as the fixed width of the labels sized by hand and as MaxWidth for the auto-sized
    // ones.
    const int width = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        TForm* form = ShownForm(TRect(20, 20, 620, 120), clWhite);
        ShowAndPaint(form);
        auto* label = new TLabel(form);
        label->SetTransparent(true);
        label->Font()->SetName(L"Arial");
        label->Font()->SetHeight(-12);
        label->Font()->SetColor(0x444444);
        label->SetEllipsisPosition(c.ellipsis);
        label->SetAutoSize(c.autoSize);
        // The limit is in place before the caption, so the long text is capped from the start.
        if (c.autoSize)
            label->SetMaxWidth(width);
        label->SetBounds(26, 39, width, 20);
        label->SetCaption(c.text);
        label->SetParent(form);
        UpdateWindow(form->Handle());
        Application->ProcessMessages();
        EXPECT_LE(label->Width(), width);
        const std::wstring shown = label->ShownText();
        if (c.cut) {
            // At least one character of the text has to remain in front of the ellipsis.
            ASSERT_GE(shown.size(), 2u);
            EXPECT_EQ(shown.back(), L'\u2026');
            // Everything but the last character must be an unchanged start of the full text.
            EXPECT_EQ(std::wstring(c.text).compare(0, shown.size() - 1, shown, 0, shown.size() - 1),
                      0);
            // The ink ends where that text's own ink ends, inside the label.
            int right = -1;
            for (int y = 39; y < 39 + label->Height(); ++y)
                for (int x = 26; x < 600; ++x)
                    if (GetGValue(PixelOf(form->Handle(), x, y)) < 200)
                        right = std::max(right, x);
            EXPECT_EQ(right - 26, InkRightAlone(label->Font(), shown));
            // Equal ink alone would not show that the text fits; it also has to end before the
            // label's right edge.
            EXPECT_LT(right, 26 + width);
        } else {
            EXPECT_EQ(shown, c.text);
        }
        delete form;
    }
}

TEST(ControlTree, InvalidatingAnOpaqueControlDoesNotEraseBeneathIt) {
    // An opaque control covers its whole area, so its old green stays on screen until it paints.
    // Otherwise the form's red background is erased beneath it first.
    struct Case {
        bool opaque;
        COLORREF midPaint;
    } cases[] = {{true, RGB(0, 200, 0)}, {false, RGB(255, 0, 0)}};
    for (const Case& c : cases) {
        TForm* form = ShownForm(TRect(60, 60, 160, 120), RGB(255, 0, 0));
        auto* g = new PeekingGraphic(form, c.opaque);
        ShowAndPaint(form);
        // Only the control is invalidated here, not the form, so whether the area is erased
        // depends on the control's style.
        g->Invalidate();
        UpdateWindow(form->Handle());
        EXPECT_EQ(g->seenDuringPaint, c.midPaint) << "opaque " << c.opaque;
        delete form;
    }
}

TEST(ControlTree, VisibleAndEnabledReachTheWindowsAndThePainting) {
    TForm* form = ShownForm(TRect(30, 30, 230, 130), clWhite);
    auto* child = new SolidWindow(form, form, TRect(10, 10, 50, 50), clBlue);
    auto* g = new SolidGraphic(form, form, TRect(100, 10, 150, 50), clRed);
    ShowAndPaint(form);
    // The handle is fetched once and used throughout, so the checks also require that hiding and
    // disabling keep the same window.
    HWND h = child->Handle();
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(PixelOf(form->Handle(), 120, 30), RGB(255, 0, 0));

    child->SetVisible(false);
    g->SetVisible(false);
    // Changed while the control is hidden; the window must take it on all the same.
    child->SetEnabled(false);
    UpdateWindow(form->Handle());
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_EQ(PixelOf(form->Handle(), 120, 30), RGB(255, 255, 255)) << "hidden: not painted";
    // Where the child window was, the form's white background has to be painted again.
    EXPECT_EQ(PixelOf(form->Handle(), 20, 20), RGB(255, 255, 255));

    child->SetVisible(true);
    g->SetVisible(true);
    child->SetEnabled(true);
    UpdateWindow(form->Handle());
    // The child is a window of its own with its own paint message, which updating the form's
    // window may leave in the queue.
    Application->ProcessMessages();
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_TRUE(IsWindowEnabled(h));
    EXPECT_EQ(PixelOf(form->Handle(), 120, 30), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(form->Handle(), 20, 20), RGB(0, 0, 255));
    delete form;
}

// Changes made while the form is hidden ask for no repaint then; shown again, it shows them all.
TEST(ControlTree, ChangesWhileTheFormIsHiddenShowWhenItIsShownAgain) {
    TForm* form = ShownForm(TRect(30, 30, 230, 130), clWhite);
    auto* child = new SolidWindow(form, form, TRect(10, 10, 50, 50), clBlue);
    auto* g = new SolidGraphic(form, form, TRect(100, 10, 150, 50), clRed);
    ShowAndPaint(form);
    ASSERT_EQ(PixelOf(form->Handle(), 120, 30), RGB(255, 0, 0));
    ASSERT_EQ(PixelOf(form->Handle(), 20, 20), RGB(0, 0, 255));

    form->Hide();
    ASSERT_FALSE(IsWindowVisible(form->Handle()));
    // Moved down by 50 with its size kept, so the new area, rows 60 to 89, does not overlap the
    // old one, rows 10 to 49.
    g->SetBounds(100, 60, 50, 30);
    child->SetVisible(false);
    RECT update;
    // GetUpdateRect returns zero when no part of the window waits to be painted; the last argument
    // keeps the question from erasing anything.
    EXPECT_FALSE(GetUpdateRect(form->Handle(), &update, FALSE));

    ShowAndPaint(form);
    // Row 75 lies only in the graphic's new place and row 30 only in its old one, so a picture
    // kept from before hiding would fail both checks.
    EXPECT_EQ(PixelOf(form->Handle(), 120, 75), RGB(255, 0, 0)) << "the graphic's new place";
    EXPECT_EQ(PixelOf(form->Handle(), 120, 30), RGB(255, 255, 255)) << "its old place";
    EXPECT_EQ(PixelOf(form->Handle(), 20, 20), RGB(255, 255, 255)) << "the hidden child window";
    delete form;
}
