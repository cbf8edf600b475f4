/*
 * Builds skinned controls that share one font and palette, so callers supply only place, pictures
 * and text. A button or check box is created, placed, given its pictures, sized from its
 * normal-state picture, styled, and parented last; the size depends on the pictures being loaded
 * first. CreateButton leaves the look to StyleButton, which can also restyle a button that already
 * has its pictures. The factory holds no state of its own.
 */
#include "app/CommonFuncHelper.h"

#include "app/LoadSkin.h"
#include "controls/GsButton.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCheckBox.h"
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/TBitmap.h"
#include "platform/TLabel.h"

namespace {

// All five are greys with three equal bytes, so they read the same whichever end red is at; a
// tinted colour would have to follow TColor's byte order.
constexpr TColor BUTTON_COLOR = 0xBBBBBB;
constexpr TColor CHECKBOX_COLOR = 0xD2D2D2;
constexpr TColor LABEL_COLOR = 0xD2D2D2;
constexpr TColor DISABLED_COLOR = 0x474747;
constexpr TColor SUNKEN_COLOR = 0x8A8A8A;

void LoadIfGiven(const std::wstring& path, TBitmap* bitmap) {
    if (!path.empty())
        LoadSkin(path, bitmap);
}

void SetFactoryFont(TFont* font, TColor color) {
    font->SetName(L"Verdana");
    font->SetHeight(15);
    font->SetColor(color);
}

} // namespace

// The object is made on the first call and is not deleted, so it stays usable during shutdown
// whatever order other statics are destroyed in.
CommonFuncHelper* CommonFuncHelper::Instance() {
    static CommonFuncHelper* instance = new CommonFuncHelper();
    return instance;
}

void CommonFuncHelper::CreateButton(TWinControl* Owner, TBitmap* Background, GsButton*& Button,
                                    int Left, int Top, const std::wstring& Normal,
                                    const std::wstring& Pressed, const std::wstring& Hover,
                                    const std::wstring& Disabled, const std::wstring* Caption,
                                    const std::wstring* Hint) {
    Button = new GsButton(Owner);
    Button->SetLeft(Left);
    Button->SetTop(Top);
    // The button paths come as normal, pressed, hover, disabled, while the check box array has
    // hover before pressed. Swapping the two orders compiles without complaint and shows the wrong
    // picture.
    LoadIfGiven(Normal, Button->Appearance()->Raised());
    LoadIfGiven(Pressed, Button->Appearance()->Sunken());
    LoadIfGiven(Hover, Button->Appearance()->Hovered());
    LoadIfGiven(Disabled, Button->Appearance()->Disabled());
    StyleButton(Background, Button, Caption, Hint);
    // Parented once set up: its window is made with its place, size, text and style.
    Button->SetParent(Owner);
}

// Needs an existing button whose raised picture is already loaded. The pointer is taken by
// reference but is not changed here. A null Caption or Hint keeps what the button had.
void CommonFuncHelper::StyleButton(TBitmap* Background, GsButton*& Button,
                                   const std::wstring* Caption, const std::wstring* Hint) {
    TBitmap* raised = Button->Appearance()->Raised();
    // Only the raised picture sets the size; the pressed, hover and disabled pictures have no say
    // in it.
    Button->SetWidth(raised->Width());
    Button->SetHeight(raised->Height());
    SetFactoryFont(Button->Font(), BUTTON_COLOR);
    Button->SetInputBkgnd(Background);
    GsButtonOuterGlowTextEffect* effect = Button->TextEffect();
    effect->Hovered()->Font()->SetColor(clWhite);
    effect->Hovered()->Font()->SetHeight(15);
    effect->Disabled()->Font()->SetColor(DISABLED_COLOR);
    effect->Hovered()->SetOpacity(160);
    effect->Hovered()->SetRadius(0);
    effect->Sunken()->Font()->SetColor(SUNKEN_COLOR);
    // The pressed caption moves by one on both axes and darkens, so the press shows in the text as
    // well as in the picture.
    effect->Sunken()->SetOffsetX(1);
    effect->Sunken()->SetOffsetY(1);
    if (Caption)
        Button->SetCaption(*Caption);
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
                                      const std::wstring* Hint) {
    CheckBox = new GsCheckBox(Owner);
    CheckBox->SetLeft(Left);
    CheckBox->SetTop(Top);
    GsButtonAppearance* unchecked = CheckBox->Appearance()->Unchecked();
    GsButtonAppearance* checked = CheckBox->Appearance()->Checked();
    // Entries 0 to 3 fill the unchecked state and 4 to 7 the checked one, so the checked picture
    // for a state sits four places after its unchecked one: hover is 1 and 5.
    LoadIfGiven(Files[0], unchecked->Raised());
    LoadIfGiven(Files[1], unchecked->Hovered());
    LoadIfGiven(Files[2], unchecked->Sunken());
    LoadIfGiven(Files[3], unchecked->Disabled());
    LoadIfGiven(Files[4], checked->Raised());
    LoadIfGiven(Files[5], checked->Hovered());
    LoadIfGiven(Files[6], checked->Sunken());
    LoadIfGiven(Files[7], checked->Disabled());
    CheckBox->SetWidth(unchecked->Raised()->Width());
    CheckBox->SetHeight(unchecked->Raised()->Height());
    SetFactoryFont(CheckBox->Font(), CHECKBOX_COLOR);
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

// The label comes back without text and hidden; the caller gives it a caption and a place, then
// shows it. The width of 100 and height of 15 are only starting values, since auto-size is on.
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
