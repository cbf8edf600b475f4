// A small window made only of this layer: a background picture, a transparent label, a
// windowless badge, a child control and a modal dialog, checked by the pixels each window
// shows (read from the windows, so other programs' windows on the screen do not matter).
#include "platform/TBitmap.h"
#include "platform/TLabel.h"
#include "platform/TPicture.h"
#include "tests/platform/WindowTestKit.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UnixProgram.h"
#include <gtest/gtest.h>
#include <cstdint>

using namespace wintest;

namespace {

// The test builds a borderless form from a gradient picture, a title label, a round badge and a
// button, then runs a modal dialog over it. A message posted before the modal loop starts makes
// the dialog read both windows while they are on screen. Its findings go into one Seen record,
// which the test compares with expected values once ShowModal has returned. GradientAt serves both
// sides: it fills the bitmap and gives the colours expected wherever the picture should show
// through.
COLORREF GradientAt(int x, int y) {
    return RGB(20 + x / 4, 70 + y / 2, 150 - y / 4);
}

// Text is anti-aliased in some fonts: count what is close to white.
bool NearWhite(COLORREF c) {
    // The background cannot be counted by mistake: over 360 by 240 pixels the gradient's channels
    // reach at most 109, 189 and 150. The dialog's face does pass this test, so white is counted
    // there only inside its button.
    return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200;
}

// Draws its picture at its top-left corner.
class PictureBox : public TGraphicControl {
public:
    explicit PictureBox(TWinControl* AParent) : TGraphicControl(AParent), picture_(new TPicture) {
        SetParent(AParent);
        // Opaque promises that the control covers its whole box, which holds while the picture is
        // at least as large as the bounds; here both are 360 by 240.
        SetControlStyle(ControlStyle() << csOpaque);
    }
    ~PictureBox() override { delete picture_; }
    // The box keeps ownership, so callers may fill the picture but must not delete it.
    TPicture* Picture() const { return picture_; }

protected:
    void Paint() override { Canvas()->Draw(0, 0, picture_->Bitmap()); }

private:
    TPicture* picture_;
};

const COLORREF kBadge = RGB(250, 140, 20);

// A round badge; the corners of its box show what lies beneath.
class Badge : public TGraphicControl {
public:
    explicit Badge(TWinControl* AParent) : TGraphicControl(AParent) { SetParent(AParent); }

protected:
    void Paint() override {
        // Ellipse fills with the brush selected in the device context, so the colour is set before
        // the handle is taken.
        Canvas()->Brush()->SetColor(static_cast<TColor>(kBadge));
        HDC dc = Canvas()->Handle();
        HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
        // Without a pen there is no outline and the shape ends one pixel short at the right and
        // bottom; the extra 1 makes it fill the box.
        Ellipse(dc, 0, 0, Width() + 1, Height() + 1);
        SelectObject(dc, pen);
    }
};

const COLORREF kButton = RGB(20, 40, 110);

// A child window painted as a plain button with a centred caption.
class PlainButton : public TCustomControl {
public:
    PlainButton(TWinControl* AParent, const std::wstring& Text) : TCustomControl(AParent) {
        SetParent(AParent);
        SetCaption(Text);
        SetParentFont(false);
        Font()->SetName(L"Verdana");
        Font()->SetHeight(15);
        Font()->SetColor(clWhite);
    }

protected:
    void Paint() override {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(static_cast<TColor>(kButton));
        c->FillRect(ClientRect());
        // The canvas has a font of its own, so the control's font is copied to it before drawing.
        c->Font()->Assign(Font());
        SetBkMode(c->Handle(), TRANSPARENT);
        TRect r = ClientRect();
        // DT_VCENTER works only together with DT_SINGLELINE. The centring puts the caption across
        // the middle row, which Check scans for white.
        c->DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};

const UINT kCheckScreen = WM_APP + 11;
const COLORREF kDialog = RGB(236, 236, 228);

struct Seen {
    RECT main{}, dialog{};
    // These defaults are the opposite of what the test expects, so a check that never ran cannot
    // pass.
    bool mainEnabled = true, dialogAboveMain = false;
    COLORREF background = 0, betweenGlyphs = 0, badgeCentre = 0, badgeCorner = 0, button = 0,
             dialogFace = 0, dialogButton = 0;
    int labelText = 0, buttonText = 0, dialogButtonText = 0;
};

class DemoDialog : public TForm {
public:
    // Main, S and MainLabel are borrowed and must be alive when Check runs.
    DemoDialog(TComponent* Owner, TForm* Main, Seen& S, TLabel* MainLabel)
        : TForm(Owner), main_(Main), seen_(S), mainLabel_(MainLabel) {
        SetBorderStyle(bsNone);
        SetPosition(poScreenCenter);
        SetBounds(0, 0, 220, 110);
        SetColor(static_cast<TColor>(kDialog));
        auto* text = new TLabel(this);
        text->SetParent(this);
        text->SetTransparent(true);
        text->Font()->SetName(L"Verdana");
        text->Font()->SetHeight(15);
        text->Font()->SetColor(RGB(60, 60, 60));
        text->SetCaption(L"Ready to install?");
        text->SetBounds(16, 16, 0, 0);
        ok_ = new PlainButton(this, L"OK");
        ok_->SetBounds(130, 70, 76, 28);
    }

protected:
    void WndProc(TMessage& M) override {
        if (M.Msg == kCheckScreen) {
            Check();
            // Set only after Check has finished, because this ends the modal loop and both windows
            // must still be up while they are read.
            SetModalResult(mrOk);
            return;
        }
        TForm::WndProc(M);
    }

private:
    void Check() {
        // What the user sees once pending paints are done.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        GetWindowRect(main_->Handle(), &seen_.main);
        GetWindowRect(Handle(), &seen_.dialog);
        seen_.mainEnabled = IsWindowEnabled(main_->Handle()) != 0;
        // GW_HWNDNEXT walks down the z-order, so meeting the main form on the way means that the
        // dialog lies above it.
        for (HWND w = GetWindow(Handle(), GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
            seen_.dialogAboveMain |= w == main_->Handle();
        seen_.background = PixelOf(main_->Handle(), 300, 20);
        TRect l = mainLabel_->BoundsRect();
        // Bottom is exclusive, hence the 1. This is the label's bottom-left pixel, where a
        // transparent label must show the gradient.
        seen_.betweenGlyphs = PixelOf(main_->Handle(), l.Left, l.Bottom - 1);
        for (int x = l.Left; x < l.Right; ++x)
            for (int y = l.Top; y < l.Bottom; ++y)
                seen_.labelText += NearWhite(PixelOf(main_->Handle(), x, y));
        seen_.badgeCentre = PixelOf(main_->Handle(), 33, 85);
        seen_.badgeCorner = PixelOf(main_->Handle(), 9, 61);
        seen_.button = PixelOf(main_->Handle(), 252, 202);
        // Row 205 is the middle of the button, which spans 190 to 220. The last ten columns lie
        // beyond its right edge at 340, on gradient that never counts as white.
        for (int x = 250; x < 350; ++x)
            seen_.buttonText += NearWhite(PixelOf(main_->Handle(), x, 205));
        seen_.dialogFace = PixelOf(Handle(), 4, 60);
        seen_.dialogButton = PixelOf(Handle(), 132, 72);
        for (int x = 130; x < 206; ++x)
            seen_.dialogButtonText += NearWhite(PixelOf(Handle(), x, 84));
        std::wstring dir = testenv::EnvVar(L"TP_SHOT_DIR");
        if (!dir.empty()) { // a screenshot to look at, when asked for
            PumpFor(2500);  // the X server gets the windows' pixels a little later
            testenv::RunUnixProgram(L"/usr/bin/import", L"-window root " + dir + L"/demo-form.png");
        }
    }

    TForm* main_;
    Seen& seen_;
    TLabel* mainLabel_;
    PlainButton* ok_;
};

} // namespace

TEST(DemoForm, ScreenShowsEveryPartInItsPlace) {
    auto* main = new TForm(nullptr);
    // With no border the window is exactly as large as its client area, so its centred position
    // follows from 360 and 240 alone.
    main->SetBorderStyle(bsNone);
    main->SetPosition(poScreenCenter);
    main->SetDoubleBuffered(true);
    main->SetCaption(L"Tidepoint layer demo");
    main->SetClientWidth(360);
    main->SetClientHeight(240);

    auto* background = new PictureBox(main);
    TBitmap* bmp = background->Picture()->Bitmap();
    // The format has to be set before the rows are written, since the loop stores three bytes per
    // pixel.
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(360, 240);
    for (int y = 0; y < 240; ++y) {
        auto* row = static_cast<std::uint8_t*>(bmp->ScanLine(y));
        for (int x = 0; x < 360; ++x) {
            COLORREF c = GradientAt(x, y);
            // Rows hold blue, green, red. At x 300, y 20 the colour is RGB(95, 80, 145), stored as
            // 145, 80, 95 in bytes 900 to 902.
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
        }
    }
    background->SetBounds(0, 0, 360, 240);

    auto* title = new TLabel(main);
    title->SetParent(main);
    title->SetTransparent(true);
    title->Font()->SetName(L"Verdana");
    title->Font()->SetHeight(18);
    title->Font()->SetColor(clWhite);
    title->SetCaption(L"Install Tidepoint Software");
    // The zero size leaves the label to fit itself to its caption; the checks then use the
    // resulting bounds.
    title->SetBounds(20, 16, 0, 0);

    auto* badge = new Badge(main);
    badge->SetBounds(8, 60, 50, 50);
    auto* install = new PlainButton(main, L"Install");
    install->SetBounds(240, 190, 100, 30);
    ShowAndPaint(main);

    Seen seen;
    DemoDialog dialog(nullptr, main, seen, title);
    // Posted, not sent: the message waits until the modal loop runs, when the dialog is shown and
    // the main form disabled.
    PostMessageW(dialog.Handle(), kCheckScreen, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), mrOk);

    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1024 wide, the form's left edge is at 332 and the dialog's at 402.
    EXPECT_EQ(seen.main.left, (sw - 360) / 2);
    EXPECT_EQ(seen.main.top, (sh - 240) / 2);
    EXPECT_EQ(seen.dialog.left, (sw - 220) / 2);
    EXPECT_FALSE(seen.mainEnabled);
    EXPECT_TRUE(seen.dialogAboveMain);
    EXPECT_EQ(seen.background, GradientAt(300, 20));
    EXPECT_EQ(seen.betweenGlyphs, GradientAt(title->Left(), title->Top() + title->Height() - 1));
    EXPECT_GT(seen.labelText, 40) << "white title text on the picture";
    EXPECT_EQ(seen.badgeCentre, kBadge);
    EXPECT_EQ(seen.badgeCorner, GradientAt(9, 61));
    EXPECT_EQ(seen.button, kButton);
    EXPECT_GT(seen.buttonText, 2) << "the caption crosses the button's middle row";
    EXPECT_EQ(seen.dialogFace, kDialog);
    EXPECT_EQ(seen.dialogButton, kButton);
    EXPECT_GT(seen.dialogButtonText, 2) << "the dialog's button shows its caption";
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
    delete main;
}
