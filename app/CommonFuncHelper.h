// The control factory: skinned buttons, check boxes and labels with the installer's fonts,
// colours and caption effects, in one call each.
#pragma once
#include "app/DisplayScale.h"
#include <string>

class GsButton;
class GsButtonOuterGlowTextEffect;
class GsCheckBox;
class TBitmap;
class TForm;
class TLabel;
class TWinControl;

class CommonFuncHelper {
public:
    static CommonFuncHelper* Instance();
    virtual ~CommonFuncHelper() = default;

    // Files in the order normal, pressed, hover, disabled; an empty path leaves that picture
    // empty. Caption and hint may be absent (null). The button is stored through Button before
    // its pictures are loaded. Pictures, fonts and caption effects are those of Scale; Left and
    // Top are taken as they are.
    void CreateButton(TWinControl* Owner, TBitmap* Background, GsButton*& Button, int Left, int Top,
                      const std::wstring& Normal, const std::wstring& Pressed,
                      const std::wstring& Hover, const std::wstring& Disabled,
                      const std::wstring* Caption, const std::wstring* Hint,
                      const DisplayScale& Scale = DisplayScale());
    void StyleButton(TBitmap* Background, GsButton*& Button, const std::wstring* Caption,
                     const std::wstring* Hint, const DisplayScale& Scale = DisplayScale());
    // The four pictures again, for Scale (the button takes the normal one's size).
    void LoadButtonFaces(GsButton* Button, const std::wstring& Normal, const std::wstring& Pressed,
                         const std::wstring& Hover, const std::wstring& Disabled,
                         const DisplayScale& Scale);
    // Files: four of the unchecked state (normal, hover, pressed, disabled), then four of the
    // checked state, in the same order.
    void CreateCheckBox(TWinControl* Owner, TBitmap* Background, GsCheckBox*& CheckBox, int Left,
                        int Top, const std::wstring (&Files)[8], const std::wstring* Caption,
                        const std::wstring* Hint, const DisplayScale& Scale = DisplayScale());
    void LoadCheckBoxFaces(GsCheckBox* CheckBox, const std::wstring (&Files)[8],
                           const DisplayScale& Scale);
    // Every face state's caption font height, glow radius and offset at Scale: the factory's
    // designed values, scaled.
    static void ScaleCaption(GsButtonOuterGlowTextEffect* Effect, const DisplayScale& Scale);
    // A transparent, auto-sized, hidden label owned by and placed on Form.
    TLabel* CreateLabel(TWinControl* Form);

private:
    CommonFuncHelper() = default;
};
