// The load step of forms built in code: it runs once for the whole form when the form is shown,
// and for a control put later on a form that has loaded, so that what the controls take at
// loading (hints, colours, menus, scaled constraints) holds.
#include <gtest/gtest.h>

#include <string>

#include "controls/DMPopupMenus.h"
#include "controls/JwControls.h"
#include "controls/dxBarForm.h"
#include "datafw/Edit.h"
#include "datafw/NumEdit.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Menus.h"

namespace {

// A form as the program builds its forms: every control made and set in the constructor.
class TPipeForm : public TdxBar_Form {
public:
    explicit TPipeForm(TComponent* AOwner) : TdxBar_Form(AOwner)
    {
        GetConstraints()->SetMinWidth(300);
        Length = new TJwEdit(this);
        Length->SetParent(this);
        Length->SetBounds(8, 8, 150, 21);
        Length->Hint = "Длина|Длина участка";
        Length->SetColor(clInfoBk);
        Power = new TNumEdit(this);
        Power->SetParent(this);
        Power->SetBounds(8, 40, 150, 21);
        Power->Hint = "Мощность|Мощность прибора";
        Power->SetValue(1500);
        Kind = new TJwComboBox(this);
        Kind->SetParent(this);
        Kind->SetBounds(8, 72, 150, 21);
        Kind->DropDownCount = 0;
        Other = new TEdit(this);
        Other->SetParent(this);
        Other->SetBounds(8, 104, 150, 21);
    }
    TJwEdit* Length;
    TNumEdit* Power;
    TJwComboBox* Kind;
    TEdit* Other;
};

// Enters the edit and leaves it for another control, as the user's clicks do.
void EnterAndLeave(TWinControl* e, TWinControl* other)
{
    e->SetFocus();
    other->SetFocus();
}

} // namespace

TEST(LoadStep, AFormBuiltInCodeLoadsWhenShown)
{
    for (bool hints : {true, false}) {
        SCOPED_TRACE(hints);
        GlobalShowHints = hints;
        TPipeForm f(nullptr);
        f.Show();
        EXPECT_EQ(f.GetShowHint(), hints);
        EXPECT_EQ(f.Length->GetShowHint(), hints) << "the edits follow their form";
        EnterAndLeave(f.Length, f.Other);
        EXPECT_EQ(f.Length->Hint, "Длина|Длина участка");
        EXPECT_EQ(f.Length->GetColor(), clInfoBk);
        f.Power->SetValue(2000);
        EXPECT_EQ(f.Power->Hint, "Мощность|Мощность прибора");
        EXPECT_EQ(f.Kind->DropDownCount, 8);
    }
    GlobalShowHints = true;
}

TEST(LoadStep, ConstraintsScaleOnceAboveNinetySixDotsPerInch)
{
    Screen->PixelsPerInch = 120;
    TPipeForm f(nullptr);
    Screen->PixelsPerInch = 96;
    EXPECT_EQ(f.GetConstraints()->GetMinWidth(), 300) << "not before the form is shown";
    f.Show();
    EXPECT_EQ(f.GetConstraints()->GetMinWidth(), 375);
    f.Hide();
    f.Show();
    EXPECT_EQ(f.GetConstraints()->GetMinWidth(), 375) << "a form loads once";
}

TEST(LoadStep, MenusOfTheSharedModuleAndControlsAddedLater)
{
    TPopupMenu editMenu(nullptr);
    TDM_dxBarPopUpMenus menus;
    menus.PMC_Edit = &editMenu;
    DM_dxBarPopUpMenus = &menus;
    {
        TPipeForm f(nullptr);
        f.Show();
        EXPECT_EQ(f.Kind->GetPopupMenu(), &editMenu) << "a combo box with an edit field takes the edit menu";

        // Made after the form was shown: it loads when it is put on the form.
        auto* late = new TJwEdit(&f);
        EXPECT_EQ(late->GetPopupMenu(), &editMenu) << "an edit takes the edit menu when made";
        EXPECT_EQ((new TJwMemo(&f))->GetPopupMenu(), &editMenu) << "so does a memo";
        late->Hint = "Диаметр";
        late->SetColor(clYellow);
        late->SetParent(&f);
        late->SetBounds(8, 136, 150, 21);
        EXPECT_EQ(editMenu.HelpContext, reinterpret_cast<intptr_t>(late)) << "its menu knows it";
        EnterAndLeave(late, f.Other);
        EXPECT_EQ(late->Hint, "Диаметр");
        EXPECT_EQ(late->GetColor(), clYellow);
    }
    DM_dxBarPopUpMenus = nullptr;
}
