// The shared pop-up menus: every item sends its command to the focused window, shortcuts
// (hidden items' too) reach it, and the edit commands work on the focused edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CommandMessages.h"
#include "controls/EditTestUtil.h"
#include "datafw/Edit.h"
#include "platform/gui/Clipbrd.h"
#include "tables/Edit16.h"
#include "tables/Flibres.h"
#include "tables/TabEdit16.h"
#include "tables/VarKat.h"
#include "foundation/TestSeam.h"

namespace {

// A control that records the commands it receives.
class TCommandProbe : public TEdit {
public:
    using TEdit::TEdit;
    std::vector<uint32_t> Commands;
    void Dispatch(TMessage& m) override
    {
        if (m.Msg >= 4040 && m.Msg <= 4092) Commands.push_back(m.Msg);
        if (m.Msg == WM_KEYDOWN && m.WParam == VK_F1) Commands.push_back(VK_F1);
        TEdit::Dispatch(m);
    }
};

struct TLibResTest : testing::Test, TEditForm {
    void SetUp() override
    {
        ASSERT_NE(F_LibRes, nullptr);
        Probe = Add<TCommandProbe>();
        Show();
        Probe->SetFocus();
    }
    TCommandProbe* Probe = nullptr;
};

TEST_F(TLibResTest, ShortcutsSendTheirCommandsToTheFocusedWindow)
{
    struct TCase {
        TPopupMenu* Menu;
        uint16_t Key;
        TShiftState Shift;
        uint32_t Command;
    };
    const TCase cases[] = {
        {F_LibRes->PopUpMenu_Edit, VK_INSERT, ssCtrl, CMD_COPY},
        {F_LibRes->PopUpMenu_Edit, 'C', ssCtrl, CMD_COPY},
        {F_LibRes->PopUpMenu_Edit, VK_DELETE, ssShift, CMD_CUT},
        {F_LibRes->PopUpMenu_Edit, VK_INSERT, ssShift, CMD_PASTE},
        {F_LibRes->PopUpMenu_Edit, VK_BACK, ssAlt, CMD_UNDO},
        {F_LibRes->PopUpMenu_WynMTab, 'S', ssCtrl, CMD_FINDNEXT},
        {F_LibRes->PopUpMenu_WynMTab, VK_INSERT, ssCtrl, CMD_COPY},
        {F_LibRes->PopUpMenu_WynTab, 'S', ssCtrl, CMD_FIND},
        {F_LibRes->PopUpMenu_WynTab, 'N', ssCtrl, CMD_FINDNEXT},
        {F_LibRes->PopUpMenu_DatTab, 'S', ssCtrl, CMD_FIND},
        {F_LibRes->PopUpMenu_DatTab, 'Z', ssCtrl, CMD_UNDO},
        {F_LibRes->PopUpMenu_DatTab, 'H', ssCtrl, CMD_REPLACE},
        {F_LibRes->PopUpMenu_DatTab, VK_INSERT, 0, CMD_INSERTROW},
        {F_LibRes->PopUpMenu_DatTab, VK_BACK, ssCtrl, CMD_DELETEROW},
    };
    // The menus are shared: a menu opened by an earlier test may have disabled its undo item.
    F_LibRes->Edit_Undo->Enabled = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Menu->GetName() + " " + ShortCutToText(ShortCut(c.Key, c.Shift)));
        Probe->SetPopupMenu(c.Menu);
        Probe->Commands.clear();
        KeyboardKeyDown(Probe, c.Key, c.Shift);
        ASSERT_EQ(Probe->Commands.size(), 1u);
        EXPECT_EQ(Probe->Commands[0], c.Command);
    }
    // The help items send F1 to the focused window.
    Probe->Commands.clear();
    F_LibRes->Edit_Help->Click();
    ASSERT_EQ(Probe->Commands.size(), 1u);
    EXPECT_EQ(Probe->Commands[0], VK_F1);
}

TEST_F(TLibResTest, EditCommandsWorkOnTheFocusedEdit)
{
    auto* newer = Add<TJwEdit>(40);
    auto* older = Add<TJwEdit16>(72);
    for (TCustomEdit* e : std::vector<TCustomEdit*>{newer, older}) {
        SCOPED_TRACE(e->ClassName());
        e->SetText("hello world");
        e->SetFocus();
        e->Perform(EM_SETSEL, 0, 5);
        SendCommandToFocused(CMD_COPY);
        e->SetSelStart(11);
        SendCommandToFocused(CMD_PASTE);
        EXPECT_EQ(e->GetText(), "hello worldhello");
        SendCommandToFocused(CMD_UNDO);
        EXPECT_EQ(e->GetText(), "hello world");
        SendCommandToFocused(CMD_SELECTALL);
        EXPECT_EQ(e->GetSelLength(), 11);
        SendCommandToFocused(CMD_CUT);
        EXPECT_EQ(e->GetText(), "");
        EXPECT_EQ(Clipboard()->GetAsText(), "hello world");
        SendCommandToFocused(CMD_PASTE);
        e->Perform(EM_SETSEL, 5, 11);
        SendCommandToFocused(CMD_DELETE);
        EXPECT_EQ(e->GetText(), "hello");
        // The menu's items do the same as the commands.
        e->SelectAll();
        F_LibRes->Edit_Cut->Click();
        EXPECT_EQ(e->GetText(), "");
        F_LibRes->Edit_Paste->Click();
        EXPECT_EQ(e->GetText(), "hello");
    }
}

TEST_F(TLibResTest, EditMenuFollowsTheSelectionTheClipboardAndTheVariables)
{
    auto* older = Add<TJwEdit16>(40);
    older->SetText("abc");
    older->SetFocus();
    TPopupMenu* m = F_LibRes->PopUpMenu_Edit;
    struct TCase {
        int SelLength;
        bool ClipboardText;
        bool Vars;
    };
    TVarKat vars;
    vars.Add("L", 2);
    for (const TCase c : {TCase{0, false, false}, TCase{2, false, true}, TCase{0, true, false}, TCase{3, true, true}}) {
        SCOPED_TRACE(std::to_string(c.SelLength) + (c.ClipboardText ? " clip" : "") + (c.Vars ? " vars" : ""));
        older->Perform(EM_SETSEL, 0, c.SelLength);
        if (c.ClipboardText) Clipboard()->SetAsText("x");
        else Clipboard()->Clear();
        older->VarKat = c.Vars ? &vars : nullptr;
        m->PopupComponent = older;
        m->OnPopup(m);
        EXPECT_EQ(F_LibRes->Edit_Cut->Enabled, c.SelLength > 0);
        EXPECT_EQ(F_LibRes->Edit_Copy->Enabled, c.SelLength > 0);
        EXPECT_EQ(F_LibRes->Edit_Del->Enabled, c.SelLength > 0);
        EXPECT_EQ(F_LibRes->Edit_Paste->Enabled, c.ClipboardText);
        EXPECT_EQ(F_LibRes->Edit_Var->Visible, c.Vars);
        EXPECT_EQ(F_LibRes->Odstep2->Visible, c.Vars);
    }
    // "Change" opens the variables in mode 2 and puts the chosen one in at the caret.
    older->SetText("2*");
    older->SetSelStart(2);
    int mode = -1;
    TestSeam().VarKatForm = [&](TVarKat*, TControl*, int m2, const std::string&) {
        mode = m2;
        return TVarKatChoice{"L", false};
    };
    F_LibRes->Edit_Var->Click();
    TestSeam().VarKatForm = nullptr;
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(older->GetText(), "2*L");

    // In a data table, paste depends only on the clipboard.
    auto* cell = Add<TTabEdit16>(72);
    cell->SetText("abc");
    cell->Perform(EM_SETSEL, 1, 1);
    Clipboard()->SetAsText("x");
    TPopupMenu* t = F_LibRes->PopUpMenu_DatTab;
    t->PopupComponent = cell;
    t->OnPopup(t);
    EXPECT_TRUE(F_LibRes->Paste->Enabled);
    EXPECT_FALSE(F_LibRes->Cut->Enabled);
    EXPECT_FALSE(F_LibRes->Copy->Enabled);
    EXPECT_FALSE(F_LibRes->Del->Enabled);
    cell->Perform(EM_SETSEL, 0, 2);
    t->OnPopup(t);
    EXPECT_TRUE(F_LibRes->Cut->Enabled);
}

} // namespace
