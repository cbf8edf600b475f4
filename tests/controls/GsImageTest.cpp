// The image control on a real form: per-pixel alpha over what the form painted beneath,
// constant-alpha fading, the stretched fall-back and auto-sizing.
#include "controls/GsImage.h"
#include "platform/TPicture.h"
#include "ControlFixture.h"
#include "Skins.h"

namespace {

// The three channels differ, so a mix-up of red and blue would show in the expected colours.
const COLORREF kFormColor = RGB(40, 90, 160);

// The image is observed through the form: hwnd is the form's window, and the pixels read are those
// the form and its controls have painted there.
class Image : public ControlWindow {
protected:
    void SetUp() override {
        ControlWindow::SetUp();
        form->SetColor(kFormColor);
        image = new GsImage(form);
        image->SetParent(form);
        image->SetBounds(50, 40, 20, 20);
        hwnd = form->Handle();
    }
    // Takes coordinates relative to the image's starting corner at (50, 40), so Shown(5, 5) reads
    // the form's pixel (55, 45). The form is repainted on each call, so property changes are on
    // screen before the capture.
    COLORREF Shown(int x, int y) {
        form->Invalidate();
        UpdateWindow(hwnd);
        return wintest::Capture(hwnd).At(50 + x, 40 + y);
    }

    GsImage* image = nullptr;
    HWND hwnd = nullptr;
};

// The constant scales the source alone, while what lies beneath is weakened by the pixel's alpha
// only. Source 200 over 40 with alpha 128 gives 100.4 + 19.9, cut to 120; with constant 128 as
// well it gives 50.4 + 19.9, cut to 70.
int Blend(int s, int d, int alpha, int constant) {
    double a = alpha / 255.0;
    return static_cast<int>(s * (constant / 255.0 * a) + d * (1 - a));
}

COLORREF BlendOverForm(skins::Bgra s, int constant) {
    return RGB(Blend(s.r, GetRValue(kFormColor), s.a, constant),
               Blend(s.g, GetGValue(kFormColor), s.a, constant),
               Blend(s.b, GetBValue(kFormColor), s.a, constant));
}

} // namespace

TEST_F(Image, DrawsAsItsPropertiesSay) {
    // The fields start with blue, so this is red 200, green 100, blue 50.
    const skins::Bgra half{50, 100, 200, 128};
    const skins::Bgra opaque{50, 100, 200, 255};
    // The picture is 10 x 10 in a 20 x 20 control, so the point (15, 15) tells the two ways of
    // drawing apart. It shows the form when the picture keeps its size and the picture's colour
    // when it is stretched.
    struct Case {
        const char* what;
        skins::Bgra px;
        TPixelFormat format;
        bool alphaChannel, alphaBlend;
        std::uint8_t alphaValue;
        COLORREF inside, beyond; // at (5, 5) and (15, 15) of the 20 x 20 control
    } cases[] = {
        {"per-pixel alpha, picture at its own size", half, pf32bit, true, false, 255,
         BlendOverForm(half, 255), kFormColor},
        {"constant alpha darkens an opaque picture", opaque, pf32bit, true, true, 128,
         RGB(100, 50, 25), kFormColor},
        {"constant alpha with per-pixel alpha", half, pf32bit, true, true, 128,
         BlendOverForm(half, 128), kFormColor},
        {"AlphaValue without AlphaBlend has no effect", half, pf32bit, true, false, 128,
         BlendOverForm(half, 255), kFormColor},
        {"24-bit picture is stretched, opaque", opaque, pf24bit, true, false, 255,
         RGB(200, 100, 50), RGB(200, 100, 50)},
        {"no AlphaChannel: stretched, alpha ignored", half, pf32bit, false, true, 128,
         RGB(200, 100, 50), RGB(200, 100, 50)},
    };
    for (const Case& c : cases) {
        skins::Fill(image->Picture()->Bitmap(), 10, 10, c.px);
        image->Picture()->Bitmap()->SetPixelFormat(c.format);
        image->SetAlphaChannel(c.alphaChannel);
        image->SetAlphaBlend(c.alphaBlend);
        image->SetAlphaValue(c.alphaValue);
        EXPECT_EQ(Shown(5, 5), c.inside) << c.what;
        EXPECT_EQ(Shown(15, 15), c.beyond) << c.what;
    }
}

TEST_F(Image, BlendsOverTheControlsPaintedBeneath) {
    auto* under = new GsImage(form);
    under->SetParent(form);
    under->SetBounds(50, 40, 20, 20);
    skins::Fill(under->Picture()->Bitmap(), 20, 20, skins::Bgra{0, 200, 0, 255});
    // The control beneath was created later than the image. Taking the image off the form and
    // adding it again puts it last in the painting order.
    image->SetParent(nullptr);
    image->SetParent(form); // painted after the one beneath
    skins::Fill(image->Picture()->Bitmap(), 10, 10, skins::Bgra{200, 0, 0, 128});
    image->SetAlphaChannel(true);
    // The green beneath keeps 200 x (1 - 128/255), cut to 99, and the blue picture adds 100.
    EXPECT_EQ(Shown(5, 5), RGB(0, Blend(0, 200, 128, 255), Blend(200, 0, 128, 255)));
    EXPECT_EQ(Shown(15, 15), RGB(0, 200, 0));
}

TEST_F(Image, EmptyPictureOrZeroSizePaintsNothing) {
    image->SetAlphaChannel(true);
    EXPECT_EQ(Shown(5, 5), kFormColor) << "empty picture";
    skins::Fill(image->Picture()->Bitmap(), 10, 10, skins::Bgra{1, 2, 3, 255});
    // The picture is filled by now, so it is the zero width that keeps the form's colour in place.
    image->SetBounds(50, 40, 0, 20);
    EXPECT_EQ(Shown(0, 5), kFormColor) << "zero width";
}

TEST_F(Image, AutoSizeFollowsThePicture) {
    image->SetAutoSize(true);
    skins::Fill(image->Picture()->Bitmap(), 33, 12, skins::Bgra{1, 2, 3, 255});
    // The corner stays put and the size follows the picture: 50 + 33 = 83 and 40 + 12 = 52.
    EXPECT_EQ(image->BoundsRect(), TRect(50, 40, 83, 52));
    image->Picture()->Bitmap()->SetSize(0, 0);
    EXPECT_EQ(image->BoundsRect(), TRect(50, 40, 83, 52)) << "a 0 x 0 picture keeps the size";
    TPicture other;
    skins::Fill(other.Bitmap(), 8, 9, skins::Bgra{1, 2, 3, 255});
    image->SetPicture(&other);
    EXPECT_EQ(image->BoundsRect(), TRect(50, 40, 58, 49));
    // The picture's content is copied, and the image keeps a bitmap of its own.
    EXPECT_NE(image->Picture()->Bitmap(), other.Bitmap());
    image->SetAutoSize(false);
    skins::Fill(image->Picture()->Bitmap(), 20, 20, skins::Bgra{1, 2, 3, 255});
    EXPECT_EQ(image->BoundsRect(), TRect(50, 40, 58, 49)) << "without AutoSize";
}

TEST_F(Image, CanAutoSizeProposesWhatTheAlignmentLeavesFree) {
    skins::Fill(image->Picture()->Bitmap(), 33, 12, skins::Bgra{1, 2, 3, 255});
    // Width and height go in as a proposed 100 x 100 and come back adjusted. A side fixed by the
    // alignment keeps its 100 and a free side takes the picture's size, so alTop gives 100 x 12.
    // With alClient both sides stay, and the call still returns true.
    struct Case {
        TAlign align;
        int w, h;
    } cases[] = {{alNone, 33, 12},  {alTop, 100, 12},   {alBottom, 100, 12},
                 {alLeft, 33, 100}, {alRight, 33, 100}, {alClient, 100, 100}};
    for (const Case& c : cases) {
        image->SetAlign(c.align);
        int w = 100, h = 100;
        EXPECT_TRUE(image->CanAutoSize(w, h));
        EXPECT_EQ(w, c.w) << "align " << c.align;
        EXPECT_EQ(h, c.h) << "align " << c.align;
    }
}

TEST_F(Image, AlphaValueInvalidatesOnlyWhileBlending) {
    skins::Fill(image->Picture()->Bitmap(), 10, 10, skins::Bgra{1, 2, 3, 255});
    // The rows depend on their order. The first stores 100 while blending is off, so the second
    // sets an equal value and nothing changes. The third is a real change under blending, and the
    // fourth changes the value with blending off again.
    struct Case {
        bool blend;
        std::uint8_t value;
        bool invalidates;
    } cases[] = {{false, 100, false}, {true, 100, false}, {true, 90, true}, {false, 80, false}};
    for (const Case& c : cases) {
        image->SetAlphaBlend(c.blend);
        // Finishes the repaint that switching AlphaBlend may have caused, so the check sees the
        // effect of AlphaValue alone.
        UpdateWindow(hwnd);
        SettlePaints(hwnd);
        image->SetAlphaValue(c.value);
        EXPECT_EQ(PaintPending(hwnd), c.invalidates) << c.blend << " " << int(c.value);
    }
}
