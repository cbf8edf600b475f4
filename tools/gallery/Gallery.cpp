// Shows every skinned control in every face state on one window, built from generated skins.
#include "Skins.h"
#include "controls/GsButton.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCheckBox.h"
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "controls/GsImage.h"
#include "controls/GsTextMargins.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/TApplication.h"
#include "platform/TPicture.h"
#include <windows.h>

namespace {

constexpr int kWidth = 1060, kHeight = 500;
// The card keeps a 24 pixel margin: 1060 - 48 is 1012 wide, and 84 + 392 ends at 476 of 500.
constexpr int kCardX = 24, kCardY = 84, kCardW = kWidth - 48, kCardH = 392;
// Column s starts at 180 + s * 140, so the sixth starts at 880; its 132 pixel button ends at 1012,
// inside the card's right edge at 1036.
constexpr int kColumn0 = 180, kPitch = 140, kLabelX = 52;
constexpr TColor kText = 0x40342B;  // #2B3440
constexpr TColor kMuted = 0x8A7F72; // #727F8A
constexpr TColor kFaint = 0xB9AEA6; // #A6AEB9

// The index is the face state number used throughout this tool, so the order must match the target
// arrays in AddButton and AddCheckBox and the cases in ButtonFace and BoxFace.
const wchar_t* const kStateNames[6] = {L"Raised",   L"Sunken",  L"Hovered",
                                       L"Disabled", L"Focused", L"Active"};

// A button shown in one face state whatever the pointer and focus do.
class PinnedButton : public GsButton {
public:
    PinnedButton(TComponent* AOwner, int State) : GsButton(AOwner), state_(State) {}

protected:
    // Writes the fixed state where the control would work out its own. state_ is set after the
    // GsButton constructor has run, and a virtual call made inside that constructor does not reach
    // this override.
    void UpdateFaceState() override { FFaceState = state_; }

private:
    int state_;
};

class PinnedCheckBox : public GsCheckBox {
public:
    PinnedCheckBox(TComponent* AOwner, int State) : GsCheckBox(AOwner), state_(State) {}

protected:
    void UpdateFaceState() override { FFaceState = state_; }

private:
    int state_;
};

// Gives one state's text a white font and a halo; AddButton uses it for the two states whose faces
// are blue and not pressed.
void Glow(GsTextRadiationEffect* e) {
    e->Font()->SetColor(clWhite);
    e->SetOpacity(150);
    e->SetRadius(3);
    e->SetSpread(40);
    e->SetColor(0xFFC88C); // a pale blue halo
}

// The headings and labels are painted into background_ and are not controls. That one bitmap is
// both the picture behind everything and the input background of each button and check box, so
// what they blend over matches what surrounds them.
class GalleryForm : public TForm {
public:
    explicit GalleryForm(TComponent* AOwner) : TForm(AOwner) {
        SetBorderStyle(bsNone);
        SetCaption(L"Tidepoint control gallery");
        SetBounds(0, 0, kWidth, kHeight);
        // The order matters: DrawTexts paints through background_, so the bitmap must exist first,
        // and the texts must be in it before it is handed to the image and the controls.
        background_ = gallery::Background(kWidth, kHeight, kCardX, kCardY, kCardW, kCardH);
        DrawTexts();

        auto* back = new GsImage(this);
        back->SetParent(this);
        back->SetBounds(0, 0, kWidth, kHeight);
        back->Picture()->SetBitmap(background_.get());

        // One pass fills one column: state 2 puts its button at x 460 and its three check boxes at
        // 464.
        for (int s = 0; s < 6; ++s) {
            int x = kColumn0 + s * kPitch;
            AddButton(x, 124, s);
            AddCheckBox(x + 4, 190, s, cbUnchecked);
            AddCheckBox(x + 4, 238, s, cbChecked);
            AddCheckBox(x + 4, 286, s, cbGrayed);
        }
        AddImages();
    }

private:
    // A width of 0 means left-aligned, with 1000 pixels of room; any other width centres the text
    // in it. The state name for s = 1 is centred between 320 and 452, exactly over its button.
    void Text(int x, int y, const std::wstring& s, TColor color, int height, bool bold = false,
              int width = 0) {
        TCanvas* c = background_->Canvas();
        c->Font()->SetName(L"Verdana");
        c->Font()->SetHeight(height);
        c->Font()->SetColor(color);
        c->Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
        // The clear brush and transparent mode keep the text from painting a solid box over the
        // gradient.
        c->Brush()->SetStyle(bsClear);
        SetBkMode(c->Handle(), TRANSPARENT);
        TRect r(x, y, width ? x + width : x + 1000, y + height + 6);
        c->DrawText(s, r, (width ? DT_CENTER : DT_LEFT) | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }

    // These positions are tied by hand to those used for the controls: row labels sit 12 pixels
    // below the button row's top and 7 below each check box row's top. Move both together.
    void DrawTexts() {
        Text(28, 20, L"Skinned controls", kText, 24, true);
        Text(30, 54,
             L"Every face state of the button, the check box and the image control, "
             L"composed over the window background.",
             kMuted, 14);
        for (int s = 0; s < 6; ++s)
            Text(kColumn0 + s * kPitch, 100, kStateNames[s], kMuted, 13, true,
                 gallery::ButtonWidth);
        Text(kLabelX, 136, L"Button", kText, 14, true);
        Text(kLabelX, 197, L"Check box", kText, 14, true);
        Text(kLabelX, 245, L"Checked", kText, 14, true);
        Text(kLabelX, 293, L"Grayed", kText, 14, true);
        Text(kLabelX, 364, L"Image", kText, 14, true);
        // Image captions are centred under their pictures: the first spans 180 to 276, centre 228,
        // and its 64 pixel badge starts at 196, also centre 228.
        Text(kColumn0, 436, L"per-pixel alpha", kMuted, 12, false, 96);
        Text(kColumn0 + 120, 436, L"AlphaValue 128", kMuted, 12, false, 96);
        Text(kColumn0 + 240, 436, L"24-bit, stretched", kMuted, 12, false, 110);
        Text(kColumn0 + 400, 436, L"progress bar over the card", kMuted, 12, false, 300);
    }

    void AddButton(int x, int y, int state) {
        auto* b = new PinnedButton(this, state);
        b->SetParent(this);
        b->SetLeft(x);
        b->SetTop(y);
        GsButtonAppearance* a = b->Appearance();
        TBitmap* targets[6] = {a->Raised(),   a->Sunken(),  a->Hovered(),
                               a->Disabled(), a->Focused(), a->Active()};
        // The face is a temporary freed at the end of the statement, so the target has to take its
        // contents, not its address.
        for (int s = 0; s < 6; ++s)
            targets[s]->Assign(gallery::ButtonFace(s).get());
        b->Font()->SetName(L"Verdana");
        b->Font()->SetHeight(15);
        b->Font()->SetColor(kText);
        // Passes a plain pointer; the form keeps ownership of the bitmap.
        b->SetInputBkgnd(background_.get());
        GsButtonOuterGlowTextEffect* fx = b->TextEffect();
        b->TextMargins()->SetBottom(1);
        Glow(fx->Hovered());
        Glow(fx->Active());
        fx->Sunken()->Font()->SetColor(0xFFECE3);
        // Moves the pressed caption one pixel right and down.
        fx->Sunken()->SetOffsetX(1);
        fx->Sunken()->SetOffsetY(1);
        fx->Disabled()->Font()->SetColor(kFaint);
        b->SetCaption(L"Install");
        // State 3 is the disabled face, so the control is really disabled too and its text effect
        // agrees with the pinned picture.
        if (state == 3)
            b->SetEnabled(false);
    }

    // state picks the column's face and check picks the row's mark; the two are independent.
    void AddCheckBox(int x, int y, int state, TCheckBoxState check) {
        auto* c = new PinnedCheckBox(this, state);
        c->SetParent(this);
        c->SetLeft(x);
        c->SetTop(y);
        GsCheckBoxAppearance* a = c->Appearance();
        // The position in this array is passed to BoxFace as its mark: 0 none, 1 tick, 2 dash.
        GsButtonAppearance* sets[3] = {a->Unchecked(), a->Checked(), a->Gray()};
        for (int m = 0; m < 3; ++m) {
            TBitmap* t[6] = {sets[m]->Raised(),   sets[m]->Sunken(),  sets[m]->Hovered(),
                             sets[m]->Disabled(), sets[m]->Focused(), sets[m]->Active()};
            for (int s = 0; s < 6; ++s)
                t[s]->Assign(gallery::BoxFace(s, m).get());
        }
        c->Font()->SetName(L"Verdana");
        c->Font()->SetHeight(14);
        c->Font()->SetColor(kText);
        c->SetAlignment(taLeftJustify);
        // The box glyph ends at x 23 and its focus ring at 25.5, so a margin of 32 keeps the
        // caption clear of both.
        c->TextMargins()->SetLeft(32);
        c->TextMargins()->SetTop(1);
        c->TextEffect()->Unchecked()->Disabled()->Font()->SetColor(kFaint);
        c->SetInputBkgnd(background_.get());
        c->SetState(check);
        c->SetCaption(L"Restart later");
        if (state == 3)
            c->SetEnabled(false);
    }

    void AddImages() {
        auto image = [&](int x, int y, std::unique_ptr<TBitmap> pic, bool alpha) {
            auto* i = new GsImage(this);
            i->SetParent(this);
            i->SetLeft(x);
            i->SetTop(y);
            i->SetAutoSize(true);
            i->Picture()->SetBitmap(pic.get());
            i->SetAlphaChannel(alpha);
            return i;
        };
        image(kColumn0 + 16, 350, gallery::Badge(64), true);
        GsImage* faded = image(kColumn0 + 136, 350, gallery::Badge(64), true);
        faded->SetAlphaBlend(true);
        faded->SetAlphaValue(128);
        GsImage* stretched = image(kColumn0 + 250, 358, gallery::Opaque24(45, 24), true);
        // Auto size goes off before the bounds are set, so that the 45 by 24 picture can fill 90
        // by 48, twice its size.
        stretched->SetAutoSize(false);
        stretched->SetBounds(kColumn0 + 250, 358, 90, 48);
        image(kColumn0 + 420, 376, gallery::ProgressBar(260, 14, 0.62f), true);
    }

    std::unique_ptr<TBitmap> background_;
};

GalleryForm* galleryForm = nullptr;

} // namespace

// An Exception from start-up or from the message loop is shown to the user; the exit code is 0 in
// that case as well.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        Application->Initialize();
        Application->CreateForm(galleryForm);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
