/*
 * Builds the skinned controls of a window and sets their look. For buttons and check boxes the
 * create methods make the control, load its pictures, style it with the constants here and give it
 * a parent last. Loading is separate from creating, so the faces can be loaded again and
 * ScaleCaption called when the display scale changes. The pictures have to be loaded before the
 * sizing, because a control takes its width and height from its normal picture.
 */
#include "app/CommonFuncHelper.h"

#include "app/LoadSkin.h"
#include "controls/GsButton.h"
#include "controls/GsButtonAppearance.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCheckBox.h"
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "controls/GsFocusFrame.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/TBitmap.h"
#include "platform/TLabel.h"

namespace {

// The greys have three equal bytes, so the order of red and blue in a TColor makes no difference.
constexpr TColor BUTTON_COLOR = 0xBBBBBB;
constexpr TColor CHECKBOX_COLOR = 0xD2D2D2;
constexpr TColor LABEL_COLOR = 0xD2D2D2;
constexpr TColor DISABLED_COLOR = 0x474747;
constexpr TColor SUNKEN_COLOR = 0x8A8A8A;
// At 96 DPI: the captions' cell height, the glow radius, the pressed caption's offset.
constexpr int CAPTION_FONT_HEIGHT = 15;
// Zero at every scale, since Scaled multiplies it; a nonzero radius would grow with the DPI.
constexpr int GLOW_RADIUS = 0;
// At 144 DPI this gives 1.5, which MulDiv rounds to 2 pixels; at 120 DPI 1.25 becomes 1.
constexpr int SUNKEN_OFFSET = 1;

// An empty path leaves the bitmap as it is, so a repeated load keeps an earlier picture there.
void LoadIfGiven(const std::wstring& path, TBitmap* bitmap, const DisplayScale& scale) {
    if (!path.empty())
        LoadSkin(path, bitmap, scale.Dpi());
}

void SetFactoryFont(TFont* font, TColor color, const DisplayScale& scale) {
    font->SetName(L"Verdana");
    // 15 becomes 19 at 120 DPI (18.75 rounded).
    font->SetHeight(scale.Scaled(CAPTION_FONT_HEIGHT));
    font->SetColor(color);
}

} // namespace

CommonFuncHelper* CommonFuncHelper::Instance() {
    // Made on the first call and never deleted, so it stays usable while other objects are torn
    // down at exit.
    static CommonFuncHelper* instance = new CommonFuncHelper();
    return instance;
}

void CommonFuncHelper::CreateButton(TWinControl* Owner, TBitmap* Background, GsButton*& Button,
                                    int Left, int Top, const std::wstring& Normal,
                                    const std::wstring& Pressed, const std::wstring& Hover,
                                    const std::wstring& Disabled, const std::wstring* Caption,
                                    const std::wstring* Hint, const DisplayScale& Scale) {
    Button = new GsButton(Owner);
    Button->SetLeft(Left);
    Button->SetTop(Top);
    // Faces first: StyleButton reads the button's size from the normal one.
    LoadButtonFaces(Button, Normal, Pressed, Hover, Disabled, Scale);
    StyleButton(Background, Button, Caption, Hint, Scale);
    // Parented once set up: its window is made with its place, size, text and style.
    Button->SetParent(Owner);
}

void CommonFuncHelper::LoadButtonFaces(GsButton* Button, const std::wstring& Normal,
                                       const std::wstring& Pressed, const std::wstring& Hover,
                                       const std::wstring& Disabled, const DisplayScale& Scale) {
    LoadIfGiven(Normal, Button->Appearance()->Raised(), Scale);
    LoadIfGiven(Pressed, Button->Appearance()->Sunken(), Scale);
    LoadIfGiven(Hover, Button->Appearance()->Hovered(), Scale);
    LoadIfGiven(Disabled, Button->Appearance()->Disabled(), Scale);
    // The focus frame keeps its place on the face, clear of its rounded corners.
    Button->SetFocusFrameInset(Scale.Scaled(GsButton::FocusInset));
}

// Walks over every state's effect, so a caption keeps its height whichever state it is drawn in.
// Colours and opacity do not depend on the scale and are left as StyleButton set them.
void CommonFuncHelper::ScaleCaption(GsButtonOuterGlowTextEffect* Effect,
                                    const DisplayScale& Scale) {
    for (int state = 0; state < GsButtonAppearance::StateCount; ++state) {
        GsTextRadiationEffect* e = Effect->StateEffect(state);
        e->Font()->SetHeight(Scale.Scaled(CAPTION_FONT_HEIGHT));
        e->SetRadius(static_cast<uint32_t>(Scale.Scaled(GLOW_RADIUS)));
    }
    Effect->Sunken()->SetOffsetX(Scale.Scaled(SUNKEN_OFFSET));
    Effect->Sunken()->SetOffsetY(Scale.Scaled(SUNKEN_OFFSET));
}

// Needs the normal picture loaded already. Caption and Hint may be null, which leaves the button's
// own text untouched.
void CommonFuncHelper::StyleButton(TBitmap* Background, GsButton*& Button,
                                   const std::wstring* Caption, const std::wstring* Hint,
                                   const DisplayScale& Scale) {
    TBitmap* raised = Button->Appearance()->Raised();
    Button->SetWidth(raised->Width());
    Button->SetHeight(raised->Height());
    SetFactoryFont(Button->Font(), BUTTON_COLOR, Scale);
    Button->SetInputBkgnd(Background);
    GsButtonOuterGlowTextEffect* effect = Button->TextEffect();
    effect->Hovered()->Font()->SetColor(clWhite);
    effect->Hovered()->Font()->SetHeight(Scale.Scaled(CAPTION_FONT_HEIGHT));
    effect->Disabled()->Font()->SetColor(DISABLED_COLOR);
    effect->Hovered()->SetOpacity(160);
    effect->Hovered()->SetRadius(static_cast<uint32_t>(Scale.Scaled(GLOW_RADIUS)));
    effect->Sunken()->Font()->SetColor(SUNKEN_COLOR);
    effect->Sunken()->SetOffsetX(Scale.Scaled(SUNKEN_OFFSET));
    effect->Sunken()->SetOffsetY(Scale.Scaled(SUNKEN_OFFSET));
    if (Caption)
        Button->SetCaption(*Caption);
    // Showing hints is switched on only where one is given.
    if (Hint) {
        Button->SetHint(*Hint);
        Button->SetShowHint(true);
    }
    Button->SetTabStop(true);
    Button->SetVisible(true);
}

void CommonFuncHelper::CreateCheckBox(TWinControl* Owner, TBitmap* Background,
                                      GsCheckBox*& CheckBox, int Left, int Top,
                                      const std::wstring (&Files)[8], const std::wstring* Caption,
                                      const std::wstring* Hint, const DisplayScale& Scale) {
    CheckBox = new GsCheckBox(Owner);
    CheckBox->SetLeft(Left);
    CheckBox->SetTop(Top);
    // Also sizes the check box, so it has to run before the parent is set.
    LoadCheckBoxFaces(CheckBox, Files, Scale);
    SetFactoryFont(CheckBox->Font(), CHECKBOX_COLOR, Scale);
    CheckBox->TextEffect()->Unchecked()->Disabled()->Font()->SetColor(DISABLED_COLOR);
    CheckBox->SetInputBkgnd(Background);
    if (Caption)
        CheckBox->SetCaption(*Caption);
    if (Hint) {
        CheckBox->SetHint(*Hint);
        CheckBox->SetShowHint(true);
    }
    CheckBox->SetTabStop(true);
    CheckBox->SetVisible(true);
    CheckBox->SetParent(Owner);
}

void CommonFuncHelper::LoadCheckBoxFaces(GsCheckBox* CheckBox, const std::wstring (&Files)[8],
                                         const DisplayScale& Scale) {
    GsButtonAppearance* unchecked = CheckBox->Appearance()->Unchecked();
    GsButtonAppearance* checked = CheckBox->Appearance()->Checked();
    // Hover comes before pressed here, while the button methods take pressed before hover.
    LoadIfGiven(Files[0], unchecked->Raised(), Scale);
    LoadIfGiven(Files[1], unchecked->Hovered(), Scale);
    LoadIfGiven(Files[2], unchecked->Sunken(), Scale);
    LoadIfGiven(Files[3], unchecked->Disabled(), Scale);
    LoadIfGiven(Files[4], checked->Raised(), Scale);
    LoadIfGiven(Files[5], checked->Hovered(), Scale);
    LoadIfGiven(Files[6], checked->Sunken(), Scale);
    LoadIfGiven(Files[7], checked->Disabled(), Scale);
    CheckBox->SetFocusFrameMargin(Scale.Scaled(GsFocusFrame::Margin));
    // The unchecked normal picture alone decides the size; the other seven have no say in it.
    CheckBox->SetWidth(unchecked->Raised()->Width());
    CheckBox->SetHeight(unchecked->Raised()->Height());
}

// Takes no scale: the sizes below are plain pixels of the 96 DPI design, and a window at another
// scale has to set its own.
TLabel* CommonFuncHelper::CreateLabel(TWinControl* Form) {
    auto* label = new TLabel(Form);
    label->Font()->SetName(L"Verdana");
    label->SetTransparent(true);
    label->SetAutoSize(true);
    label->SetVisible(false);
    label->SetAlignment(taLeftJustify);
    label->Font()->SetHeight(15);
    label->Font()->SetColor(LABEL_COLOR);
    label->SetWidth(100);
    label->SetHeight(15);
    label->SetParent(Form);
    return label;
}
