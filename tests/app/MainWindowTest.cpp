// The main window on the kit's skins: controls at their places with their texts and colours,
// the outline, the rows' states and the progress display.
#include <gtest/gtest.h>

#include <cmath>

#include "AppWindow.h"
#include "controls/GsButtonAppearance.h"
#include "platform/Handles.h"
#include "setup/LayoutLink.h"

using namespace apptest;

namespace {

// Adds nothing to its base; it gives the tests below their suite name. The captions they compare
// are the English ones.
class MainWindowTest : public EnglishWindowTest {};

// One control with the position expected of it. The coordinates are relative to the parent, which
// the test also checks to be the form itself.
struct Placed {
    const char* what;
    TControl* control;
    int left, top;
};

TEST_F(MainWindowTest, EveryControlSitsAtItsPlaceWithItsFontAndText) {
    // The catalogue is declared before the window here and in the tests below, so it exists when
    // the window builds its rows from it and, as locals are destroyed in reverse order, outlives
    // the window.
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;

    // The window takes the background picture's size.
    EXPECT_EQ(w.form->ClientWidth(), 620);
    EXPECT_EQ(w.form->ClientHeight(), 374);
    EXPECT_EQ(l->Background->Width(), 620);

    std::vector<Placed> placed = {
        {"background", l->Background, 0, 0},    {"frame", l->ProgressFrame, 15, 301},
        {"fill", l->ProgressFill, 24, 312},     {"install", l->InstallButton, 462, 334},
        {"close", l->CloseButton, 577, 10},     {"hide", l->HideButton, 545, 10},
        {"percent", l->PercentLabel, 550, 306}, {"title", l->TitleLabel, 90, 8},
    };
    // Rows are 22 pixels apart and share three fixed columns: row 2 has its labels at top 57 + 44
    // = 101, at lefts 26, 256 and 486.
    for (int i = 0; i < 3; ++i) {
        placed.push_back({"name", l->NameLabels[i], 26, 57 + 22 * i});
        placed.push_back({"version", l->VersionLabels[i], 256, 57 + 22 * i});
        placed.push_back({"state", l->StatusLabels[i], 486, 57 + 22 * i});
    }
    // The null check is an assertion that ends the test, because the lines after it dereference
    // the control. The label streamed into each message tells which entry failed.
    for (const Placed& p : placed) {
        ASSERT_NE(p.control, nullptr) << p.what;
        EXPECT_EQ(p.control->Left(), p.left) << p.what;
        EXPECT_EQ(p.control->Top(), p.top) << p.what;
        EXPECT_EQ(p.control->Parent(), w.form) << p.what;
    }
    // The label arrays have MAX_ROWS slots whatever the catalogue holds. Slots past the last
    // package stay null, so code that walks the arrays has to stop at the package count or check
    // for null.
    for (int i = 3; i < Layout::MAX_ROWS; ++i)
        EXPECT_EQ(l->NameLabels[i], nullptr) << "row " << i << " of three";

    // Buttons are their normal picture's size.
    EXPECT_EQ(l->InstallButton->Width(), 143);
    EXPECT_EQ(l->InstallButton->Height(), 30);
    EXPECT_EQ(l->CloseButton->Width(), 28);

    struct Text {
        const char* what;
        TControl* control;
        std::wstring caption;
        const wchar_t* font;
        // Same byte order as a Windows COLORREF, blue in the high byte and red in the low one:
        // 0x02B559 is red 0x59, green 0xB5, blue 0x02. The same constants therefore serve for
        // searching the window's pixels.
        TColor color;
        bool visible;
    };
    const Text texts[] = {
        {"title", l->TitleLabel, L"Install Tidepoint Software", L"Verdana", 0x313339, true},
        {"name 0", l->NameLabels[0], L"BRUX Tidepoint Viewer", L"Arial", 0x444444, true},
        {"version 1", l->VersionLabels[1], L"2.5", L"Arial", 0x444444, true},
        {"state 0", l->StatusLabels[0], L"Not Installed", L"Arial", 0x444444, true},
        {"state 1", l->StatusLabels[1], L"Installed", L"Arial", 0x444444, true},
        {"percent", l->PercentLabel, L"", L"Arial", 0x02B559, false},
        {"install", l->InstallButton, L"Install", L"Verdana", 0xFFFFFF, true},
        {"close", l->CloseButton, L"", L"Verdana", 0xBBBBBB, true},
        {"hide", l->HideButton, L"", L"Verdana", 0xBBBBBB, true},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(t.control->Caption(), t.caption) << t.what;
        EXPECT_EQ(t.control->Font()->Name(), t.font) << t.what;
        EXPECT_EQ(t.control->Font()->Color(), t.color) << t.what;
        EXPECT_EQ(t.control->Visible(), t.visible) << t.what;
    }
    EXPECT_EQ(l->TitleLabel->Font()->Size(), 13);
    EXPECT_EQ(l->NameLabels[2]->Font()->Size(), 9);
    EXPECT_EQ(l->PercentLabel->Font()->Size(), 9);
    EXPECT_EQ(l->InstallButton->Hint(), L"Install");
    EXPECT_EQ(l->CloseButton->Hint(), L"Close");
    EXPECT_EQ(l->HideButton->Hint(), L"Hide");
    // The progress display stays hidden until the first progress update. The left, middle and
    // right images checked next are the pieces the fill is composed from and are not shown
    // themselves.
    EXPECT_FALSE(l->ProgressFrame->Visible());
    EXPECT_FALSE(l->ProgressFill->Visible());
    for (GsImage* hidden : {l->ProgressLeft, l->ProgressMiddle, l->ProgressRight})
        EXPECT_FALSE(hidden->Visible());
    // Enabled because the catalogue has packages that are not installed yet, such as row 0.
    EXPECT_TRUE(l->InstallButton->Enabled());
}

// Every label's text is painted inside its own bounds in its own colour.
TEST_F(MainWindowTest, TextsArePaintedInTheirColoursWhereTheirLabelsAre) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    WindowPixels px(w.Handle());

    // The percentage label is left out because it is hidden at this point; the last check of this
    // test looks for the absence of its colour instead.
    std::vector<TControl*> labels = {l->TitleLabel};
    for (int i = 0; i < 3; ++i)
        for (TControl* c : {l->NameLabels[i], l->VersionLabels[i], l->StatusLabels[i]})
            labels.push_back(c);
    for (TControl* label : labels)
        ExpectWholeText(px, label);
    // The Install caption is white on the green face, which has no white of its own.
    EXPECT_GE(px.Where(0xFFFFFF, BoundsOf(l->InstallButton)).size(), 10u);
    // No percentage before the first progress update.
    EXPECT_TRUE(px.Where(0x02B559, RECT{540, 299, 620, 334}).empty());
}

// Compares the window's region with the background picture pixel by pixel: the region has to leave
// out exactly the magenta pixels, no more and no fewer.
TEST_F(MainWindowTest, MagentaCornersLieOutsideTheWindow) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    // GetWindowRgn copies into a region that already exists, so an empty one is created first. It
    // returns ERROR when the window has no region set.
    UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(w.Handle(), region.get()), ERROR) << "the window has no region";

    TBitmap* bg = w.layout->Background->Picture()->Bitmap();
    int keyed = 0, misplaced = 0;
    for (int y = 0; y < bg->Height(); ++y)
        for (int x = 0; x < bg->Width(); ++x) {
            // The mask drops the top byte, so the comparison with magenta does not depend on
            // alpha.
            const uint32_t p = SkinPixel(bg, x, y) & 0xFFFFFF;
            const bool key = p == 0xFF00FF; // B, G, R bytes of magenta
            keyed += key;
            // A pixel is right when exactly one of the two holds: it is magenta, or it lies in the
            // region. Equal values mean either magenta left inside the window or a visible pixel
            // cut away.
            if (key == (PtInRegion(region.get(), x, y) != FALSE))
                ++misplaced;
        }
    // Without this, a picture with no magenta at all and a region covering the whole window would
    // also give zero misplaced pixels and prove nothing.
    EXPECT_GT(keyed, 0) << "the background has magenta corners";
    EXPECT_EQ(misplaced, 0);
    for (POINT corner : {POINT{0, 0}, POINT{619, 0}, POINT{0, 373}, POINT{619, 373}})
        EXPECT_FALSE(PtInRegion(region.get(), corner.x, corner.y)) << corner.x << "," << corner.y;
    EXPECT_TRUE(PtInRegion(region.get(), 310, 165));

    // On the screen no magenta shows anywhere in the window's rectangle.
    RECT wr;
    GetWindowRect(w.Handle(), &wr);
    WindowPixels screen(wr.left, wr.top, wr.right - wr.left, wr.bottom - wr.top);
    EXPECT_TRUE(screen.Where(RGB(255, 0, 255), RECT{0, 0, 620, 374}).empty());
}

// A catalogue and whether the Install button is expected to be enabled with it.
struct Build {
    const char* what;
    std::vector<Row> rows;
    bool installEnabled;
};

TEST_F(MainWindowTest, RowsShowTheInstalledStateAndTheInstallButtonFollows) {
    // The button is enabled when at least one package is not installed. An empty catalogue has
    // nothing to install, so it counts the same as one where every package is installed.
    const Build cases[] = {
        {"mixed", kThreeRows, true},
        {"every package installed",
         {{L"BRUX Tidepoint Viewer", L"1.0", true}, {L"BRUX Tidepoint Editor", L"2.0", true}},
         false},
        {"no package", {}, false},
        // The server is found by its folder under Program Files, not by a key.
        {"server installed", {{L"BRUX Tidepoint Server", L"1.0", true}}, false},
        {"server not installed", {{L"BRUX Tidepoint Server", L"1.0", false}}, true},
    };
    for (const Build& c : cases) {
        SCOPED_TRACE(c.what);
        // Catalogue and window live for one pass of the loop, so each case starts from a newly
        // built window and leaves nothing to the next.
        Catalogue catalogue(c.rows);
        MainWindow w;
        ASSERT_TRUE(w.Show());
        EXPECT_EQ(w.layout->InstallButton->Enabled(), c.installEnabled);
        EXPECT_TRUE(w.layout->TitleLabel->Visible());
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(w.layout->StatusLabels[i]->Caption(),
                      c.rows[i].installed ? L"Installed" : L"Not Installed");
        // The slot right after the last row is null; with the empty catalogue that is slot 0, so
        // no row was made at all.
        EXPECT_EQ(w.layout->NameLabels[c.rows.size()], nullptr);
    }
}

// The worker's requests reach the rows through the engine's calls onto this thread.
TEST_F(MainWindowTest, StateCodesFromTheWorkerChangeOneRow) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    // One request and the captions of all three rows after it, so that a change to a wrong row is
    // noticed too.
    struct Step {
        int code, row;
        std::wstring after[3];
    };
    // The steps run on one window and build on each other: row 0 keeps Done from the second step
    // until the refresh. An unknown code (0x1234 or 0) and a row outside the list (25 or -1)
    // change nothing.
    const Step steps[] = {
        {STATUS_INSTALLING, 0, {L"Installing", L"Installed", L"Not Installed"}},
        {STATUS_DONE, 0, {L"Done", L"Installed", L"Not Installed"}},
        {STATUS_FAILED, 2, {L"Done", L"Installed", L"Failed"}},
        {0x1234, 1, {L"Done", L"Installed", L"Failed"}},
        {0, 0, {L"Done", L"Installed", L"Failed"}},
        {STATUS_INSTALLING, 25, {L"Done", L"Installed", L"Failed"}},
        {STATUS_INSTALLING, -1, {L"Done", L"Installed", L"Failed"}},
        // A refresh re-reads the installed state of every row.
        {STATUS_REFRESH, 0, {L"Not Installed", L"Installed", L"Not Installed"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << s.code << " row " << s.row);
        std::atomic<bool> back{false};
        // The flag is set after the call has returned. This thread has to handle messages
        // meanwhile, since the request is carried out here; joining the worker straight away would
        // leave both threads waiting for each other.
        std::thread worker([&] {
            LayoutLink::UpdateStatus(s.code, s.row);
            back = true;
        });
        EXPECT_TRUE(wintest::PumpUntil([&] { return back.load(); }));
        worker.join();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w.layout->StatusLabels[i]->Caption(), s.after[i]) << "row " << i;
    }
    // The new text is on the screen, in the row's colour, within the row.
    ASSERT_TRUE(Settle(w.Handle()));
    WindowPixels px(w.Handle());
    EXPECT_FALSE(px.Where(0x444444, BoundsOf(w.layout->StatusLabels[2])).empty());
}

struct Progression {
    int packages;
    // Has packages + 1 entries and is indexed by the number done. Each package adds the whole part
    // of 100 / packages, and the last one brings 100: with 7 the share is 14, so five done give
    // 70, not the 71 of 500 / 7, and six give 84.
    std::vector<int> percents; // after 0, 1, ... packages
};

// The list holds as many rows as the catalogue: all ten lie on the list's card, above the
// progress display, and are drawn whole while the progress shows.
TEST_F(MainWindowTest, TenRowsLieOnTheListAboveTheProgressDisplay) {
    std::vector<Row> rows;
    for (int i = 0; i < MaxPackages; ++i)
        rows.push_back({L"BRUX Tidepoint Package " + std::to_wstring(i + 1), L"1.0", false});
    Catalogue catalogue(rows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    // The rows are read by fixed index below, up to 9, so the whole catalogue must have been taken
    // in first.
    ASSERT_EQ(PackageCount, MaxPackages);
    // Called directly, as this is already the window's thread. Reporting every package as done
    // shows the progress display in its full length.
    l->UpdateProgress(MaxPackages);
    ASSERT_TRUE(Settle(w.Handle()));
    WindowPixels px(w.Handle());
    TBitmap* skin = l->Background->Picture()->Bitmap();
    for (int i = 0; i < MaxPackages; ++i) {
        SCOPED_TRACE(i);
        for (TControl* c : {l->NameLabels[i], l->VersionLabels[i], l->StatusLabels[i]}) {
            ASSERT_NE(c, nullptr);
            // A rectangle's bottom is the first line below it, so equality means the row touches
            // the frame without overlapping it.
            EXPECT_LE(BoundsOf(c).bottom, l->ProgressFrame->Top());
        }
    }
    for (TControl* c : {l->NameLabels[9], l->VersionLabels[9], l->StatusLabels[9]})
        ExpectWholeText(px, c);
    // Just below the tenth row the skin is still the list's white card.
    const int below = BoundsOf(l->StatusLabels[9]).bottom + 2;
    // This reads the background picture, not the screen, and compares all four bytes, alpha
    // included.
    for (int x : {30, 300, 590})
        EXPECT_EQ(SkinPixel(skin, x, below), 0xFFFFFFFFu) << x << ", " << below;
}

TEST_F(MainWindowTest, ProgressStepsAndTheBarSpansTheFrameAtTheEnd) {
    const Progression cases[] = {
        {3, {0, 33, 66, 100}},
        {1, {0, 100}},
        {7, {0, 14, 28, 42, 56, 70, 84, 100}},
    };
    for (const Progression& c : cases) {
        SCOPED_TRACE(testing::Message() << c.packages << " packages");
        std::vector<Row> rows;
        for (int i = 0; i < c.packages; ++i)
            rows.push_back({L"BRUX Tidepoint P" + std::to_wstring(i), L"1.0", false});
        Catalogue catalogue(rows);
        MainWindow w;
        ASSERT_TRUE(w.Show());
        Layout* l = w.layout;
        const int lw = l->ProgressLeft->Width(), rw = l->ProgressRight->Width();
        // The length left for the stretched middle: the frame less both caps and 9 pixels of
        // margin at each end, which make the 18.
        const int available = l->ProgressFrame->Width() - lw - rw - 18;
        for (int done = 0; done <= c.packages; ++done) {
            std::atomic<bool> back{false};
            std::thread worker([&] {
                LayoutLink::UpdateProgress(done);
                back = true;
            });
            EXPECT_TRUE(wintest::PumpUntil([&] { return back.load(); }));
            worker.join();
            const int percent = c.percents[done];
            EXPECT_EQ(l->PercentLabel->Caption(), std::to_wstring(percent) + L"%");
            EXPECT_TRUE(l->PercentLabel->Visible() && l->ProgressFrame->Visible() &&
                        l->ProgressFill->Visible());
            // Rounded down, so the bar grows in whole pixels. At 0% the fill is just the two caps;
            // at 100% the middle is exactly the available length.
            const int middle = available * percent / 100;
            EXPECT_EQ(l->ProgressFill->Width(), lw + middle + rw) << percent << "%";
            EXPECT_EQ(l->ProgressFill->Height(), l->ProgressLeft->Height());
        }
        // At 100% the fill ends 9 pixels before the frame's right end, as it starts 9 in.
        EXPECT_EQ(l->ProgressFill->Left() + l->ProgressFill->Width(),
                  l->ProgressFrame->Left() + l->ProgressFrame->Width() - 9);
        ASSERT_TRUE(Settle(w.Handle()));
        WindowPixels px(w.Handle());
        EXPECT_GE(px.Where(0x02B559, BoundsOf(l->PercentLabel)).size(), 10u)
            << "the percentage in green";
    }
}

// The fill is the left cap, the middle stretched to the given length, then the right cap.
TEST_F(MainWindowTest, ComposedBarIsLeftMiddleRight) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    TBitmap* left = l->ProgressLeft->Picture()->Bitmap();
    TBitmap* mid = l->ProgressMiddle->Picture()->Bitmap();
    TBitmap* right = l->ProgressRight->Picture()->Bitmap();
    ASSERT_FALSE(left->Empty() || mid->Empty() || right->Empty());
    const int lw = left->Width(), rw = right->Width();
    // Covers no middle at all, a single column, and lengths that need the middle picture scaled.
    for (int middle : {0, 1, 37, 250}) {
        SCOPED_TRACE(testing::Message() << "middle " << middle);
        l->ComposeBar(middle);
        // Fetched again after each call, so the checks do not rely on the bar keeping the same
        // bitmap object.
        TBitmap* bar = l->ProgressFill->Picture()->Bitmap();
        ASSERT_EQ(bar->Width(), lw + middle + rw);
        ASSERT_EQ(bar->Height(), left->Height());
        EXPECT_EQ(l->ProgressFill->Width(), lw + middle + rw) << "auto-sized to the bar";
        // Differing pixels are counted and checked once per length, which keeps a broken bar from
        // flooding the output with a failure per pixel.
        int wrong = 0;
        for (int y = 0; y < bar->Height(); ++y) {
            for (int x = 0; x < lw; ++x)
                wrong += SkinPixel(bar, x, y) != SkinPixel(left, x, y);
            // Column x of the middle comes from source column x * width / middle, rounded down: a
            // source 10 wide stretched to 250 gives column 9 at x = 249. With a middle of 0 the
            // loop does not run, so nothing is divided by zero.
            for (int x = 0; x < middle; ++x)
                wrong += SkinPixel(bar, lw + x, y) != SkinPixel(mid, x * mid->Width() / middle, y);
            // At 0 the right cap starts right after the left one: the caps touch.
            for (int x = 0; x < rw; ++x)
                wrong += SkinPixel(bar, lw + middle + x, y) != SkinPixel(right, x, y);
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Hide minimises the window; restored, it shows what it showed before.
TEST_F(MainWindowTest, HideMinimisesAndRestoringShowsTheSameWindow) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    // Puts the pointer on the background before the first capture, so that no button is drawn
    // hovered in the picture compared at the end.
    ASSERT_TRUE(wintest::pointer::MoveTo(w.Handle(), 300, 200));
    ASSERT_TRUE(Settle(w.Handle()));
    const WindowPixels before(w.Handle());
    GsButton* hide = w.layout->HideButton;
    ASSERT_TRUE(PointerScript(L"mousemove " +
                              ScreenXY(w.Handle(), hide->Left() + 14, hide->Top() + 10) +
                              L" sleep 0.3 click 1 sleep 0.3"));
    // The click reaches the form as messages, so they have to be handled before the window can
    // become minimised.
    EXPECT_TRUE(wintest::PumpUntil([&] { return IsIconic(w.Handle()) != FALSE; }));
    EXPECT_EQ(w.form->WindowState(), wsMinimized);

    ShowWindow(w.Handle(), SW_RESTORE);
    EXPECT_FALSE(IsIconic(w.Handle()));
    // The pointer goes back over the background, where it was before: no button is hovered.
    ASSERT_TRUE(wintest::pointer::MoveTo(w.Handle(), 300, 200));
    // Gives leftover hover changes and repaints time to finish; the final comparison is of the
    // whole window and one differing pixel would fail it.
    wintest::PumpFor(300);
    ASSERT_TRUE(Settle(w.Handle()));
    EXPECT_TRUE(WindowPixels(w.Handle()) == before);
}

// One press, drag and release, and whether the window is expected to follow it.
struct Drag {
    const char* what;
    int x, y; // where the press starts, in the window
    // Button number as the pointer script takes it: 1 is left, 3 is right.
    int button;
    bool moves;
};

// The window follows a left-button drag on its background, title and rows, nothing else.
TEST_F(MainWindowTest, DragMovesTheWindowOnlyWithTheLeftButtonOnTheBackgroundAndTexts) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    const Drag drags[] = {
        {"background, left button", 320, 230, 1, true},
        {"title", l->TitleLabel->Left() + 10, l->TitleLabel->Top() + 8, 1, true},
        {"row name", l->NameLabels[1]->Left() + 5, l->NameLabels[1]->Top() + 6, 1, true},
        {"row state", l->StatusLabels[2]->Left() + 5, l->StatusLabels[2]->Top() + 6, 1, true},
        {"hide button", 545 + 14, 10 + 10, 1, false},
        {"background, right button", 320, 230, 3, false},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        RECT before;
        GetWindowRect(w.Handle(), &before);
        // The script moves the pointer in screen coordinates, while the table gives points inside
        // the window.
        POINT from{d.x, d.y};
        ClientToScreen(w.Handle(), &from);
        // The system must know where the press starts before it comes.
        ASSERT_TRUE(wintest::pointer::MoveTo(w.Handle(), d.x, d.y));
        const std::wstring b = std::to_wstring(d.button);
        // The pointer goes to +20, +10 and then to +40, +30, both measured from the press. A
        // window that follows ends at 40, 30; one that added up the two offsets would end at 60,
        // 40.
        PointerScript(L"mousemove " + std::to_wstring(from.x) + L" " + std::to_wstring(from.y) +
                      L" sleep 0.2 mousedown " + b + L" sleep 0.2 mousemove " +
                      std::to_wstring(from.x + 20) + L" " + std::to_wstring(from.y + 10) +
                      L" sleep 0.2 mousemove " + std::to_wstring(from.x + 40) + L" " +
                      std::to_wstring(from.y + 30) + L" sleep 0.3 mouseup " + b + L" sleep 0.2");
        wintest::PumpFor(200);
        RECT after;
        GetWindowRect(w.Handle(), &after);
        if (d.moves) {
            EXPECT_EQ(after.left - before.left, 40);
            EXPECT_EQ(after.top - before.top, 30);
        } else {
            EXPECT_EQ(after.left, before.left);
            EXPECT_EQ(after.top, before.top);
        }
        // Back to where the next drag expects it.
        SetWindowPos(w.Handle(), nullptr, before.left, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        wintest::PumpFor(100);
    }
}

} // namespace
