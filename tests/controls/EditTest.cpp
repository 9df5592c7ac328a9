// The program's edit: pickers that hand their choice back through OnSetText, the button in the
// frame with its auto-repeat, the exit checks with the error look, and the keys it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "controls/dxBarForm.h"
#include "datafw/Edit.h"
#include "datafw/LookUp.h"
#include "datafw/NumEdit.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TEditTest : testing::Test, TEditForm {
    void SetUp() override
    {
        Edit = Add<TJwEdit>();
        Show();
    }
    TJwEdit* Edit = nullptr;
};

// An edit of a Boolean kind, as the bound edits of Boolean fields are.
class TBoolEdit : public TJwEdit {
public:
    using TJwEdit::TJwEdit;
    int GetDataKind() override { return 6; }
};

TEST_F(TEditTest, PickersHandTheirChoiceBackThroughOnSetText)
{
    Edit->SetBtnStyle(btnsDots);
    struct TCase {
        TSetTextMode Mode;
        std::string Start;
        int Caret;
        std::string Chosen;
        std::string Text;
        bool Modified;
    };
    const std::string longText(300, 'a');
    const std::vector<TCase> cases = {
        {stmReplace, "old", 1, "Сталь", "Сталь", true},
        {stmReplace, "old", 1, "old", "old", false},
        {stmReplace, "old", 1, "\n\n", "old", false},
        {stmReplace, "old", 1, "a\tb", "a b", true},
        {stmInsert, "2*", 2, "L", "2*L", true},
        {stmInsert, "2*", 2, "\n\n", "2*", false},
        {stmInsert, longText, 10, "XY", std::string(10, 'a') + "XY" + std::string(290, 'a'), true},
    };
    std::vector<std::string> places;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Chosen);
        Edit->SetTextMode = c.Mode;
        Edit->SetText(c.Start);
        Edit->SetFocus();
        Edit->SetSelStart(c.Caret);
        Edit->OnPullDown = [&](TObject*, const TSetTextEvent& onSetText, const std::string& text, int x, int y, int w,
                               int h) {
            places.push_back(text + " " + std::to_string(w) + "x" + std::to_string(h));
            onSetText(Edit, c.Chosen, std::string());
        };
        // A click on the button in the frame, right of the client area.
        MouseInput(Edit, WM_LBUTTONDOWN, {Edit->ClientWidth() + 4, 4}, 0);
        MouseInput(Edit, WM_LBUTTONUP, {Edit->ClientWidth() + 4, 4}, 0);
        EXPECT_EQ(Edit->GetText(), c.Text);
        EXPECT_EQ(Edit->GetModified(), c.Modified);
        if (c.Mode == stmReplace && c.Modified) {
            EXPECT_EQ(Edit->GetSelLength(), static_cast<int>(Utf8Length(c.Text)));
        }
        if (c.Mode == stmInsert && c.Modified) {
            EXPECT_EQ(Edit->GetSelStart(), c.Caret + 2 - (c.Chosen == "L" ? 1 : 0));
        }
        Other->SetFocus();
    }
    ASSERT_EQ(places.size(), cases.size());
    EXPECT_EQ(places[0], "old 150x21");
    EXPECT_EQ(Edit->ButtonState & 7, 0);
}

TEST_F(TEditTest, HelpKeyOpensThePickerAndReadOnlyEditsHaveNoButton)
{
    std::string seen;
    Edit->OnHelp = [&](TObject*, const TSetTextEvent& onSetText, const std::string& text) {
        seen = text;
        onSetText(Edit, "Медь", std::string());
    };
    Edit->SetText("Сталь");
    Edit->SetFocus();
    KeyboardKeyDown(Edit, VK_F1, 0);
    EXPECT_EQ(seen, "Сталь");
    EXPECT_EQ(Edit->GetText(), "Медь");

    Edit->SetBtnStyle(btnsArrowDown);
    EXPECT_EQ(Edit->ClientWidth(), Edit->GetWidth() - 4 - GetSystemMetrics(SM_CXHTHUMB));
    EXPECT_TRUE(CanPullDown(Edit));
    Edit->SetReadOnly(true);
    EXPECT_EQ(Edit->ClientWidth(), Edit->GetWidth() - 4);
    bool pulled = false;
    Edit->OnPullDown = [&](TObject*, const TSetTextEvent&, const std::string&, int, int, int, int) { pulled = true; };
    Edit->ButtonClick(0, 0, 1, 1);
    EXPECT_FALSE(pulled);
}

TEST_F(TEditTest, SpinButtonRepeatsWhileHeld)
{
    Edit->SetBtnStyle(btnsSpin);
    int ups = 0, downs = 0, after = 0;
    Edit->OnUpClick = [&](TObject*) { ++ups; };
    Edit->OnDownClick = [&](TObject*) { ++downs; };
    Edit->OnAfterUpDownClick = [&](TObject*) { ++after; };
    const int x = Edit->ClientWidth() + 4;
    MouseInput(Edit, WM_LBUTTONDOWN, {x, 1}, 0);
    EXPECT_EQ(ups, 1);
    ASSERT_NE(Edit->GetRepeatTimer(), nullptr);
    EXPECT_EQ(Edit->GetRepeatTimer()->GetInterval(), 200);
    EXPECT_TRUE(Edit->GetRepeatTimer()->GetEnabled());
    // Each tick of the held button steps again, every 100 ms after the first.
    Edit->GetRepeatTimer()->Timer();
    Edit->GetRepeatTimer()->Timer();
    EXPECT_EQ(ups, 3);
    EXPECT_EQ(Edit->GetRepeatTimer()->GetInterval(), 100);
    MouseInput(Edit, WM_LBUTTONUP, {x, 1}, 0);
    EXPECT_EQ(Edit->GetRepeatTimer(), nullptr);
    EXPECT_EQ(Edit->ButtonState & (bsButtonDown | bsUpperDown | bsLowerDown), 0);
    // The lower half steps down; a read-only edit only beeps and tells.
    MouseInput(Edit, WM_LBUTTONDOWN, {x, Edit->ClientHeight() - 1}, 0);
    MouseInput(Edit, WM_LBUTTONUP, {x, Edit->ClientHeight() - 1}, 0);
    EXPECT_EQ(downs, 1);
    Edit->SetReadOnly(true);
    Edit->UpClick();
    EXPECT_EQ(ups, 3);
    EXPECT_EQ(after, 5);
}

TEST_F(TEditTest, ExitChecksGiveTheErrorLookWithTheirHint)
{
    TCustomLookUp lookUp;
    lookUp.Add("Сталь");
    lookUp.Add("Медь");
    Edit->SetLookUp(&lookUp);
    Edit->OnlyLookUpText = true;
    Edit->NormalHint = "Материал";
    auto* boolEdit = Add<TBoolEdit>(40);
    struct TCase {
        TJwEdit* Target;
        bool Required;
        std::string Typed;
        std::string Shown;
        std::string Hint; // empty: valid
    };
    const std::string notInList = "Введеный текст 'Латунь' не содержится в перечне текстов, связанных с полем.";
    const std::vector<TCase> cases = {
        {Edit, false, "Латунь", "Латунь", notInList + "\r\nМатериал"},
        {Edit, false, "медь", "медь", ""},
        {Edit, false, "", "", ""},
        {boolEdit, false, "ист", "Истина", ""},
        {boolEdit, false, "л", "Ложь", ""},
        {boolEdit, false, "", "", ""},
        {boolEdit, true, "", "", "\r\n"},
        {boolEdit, false, "может", "может", "\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        c.Target->Required = c.Required;
        TypeInto(c.Target, c.Typed);
        EXPECT_EQ(c.Target->GetText(), c.Shown);
        EXPECT_EQ(c.Target->Valid, c.Hint.empty());
        EXPECT_EQ(c.Target->GetColor(), c.Hint.empty() ? clWindow : clRed);
        if (!c.Hint.empty()) {
            EXPECT_EQ(c.Target->Hint, c.Hint);
        }
    }
    // An error message of the edit's own replaces the list's.
    Edit->ErrorMsg = "Нет такого материала";
    TypeInto(Edit, "Латунь");
    EXPECT_EQ(Edit->Hint, "Нет такого материала\r\nМатериал");
    Edit->SetLookUp(nullptr);
}

TEST_F(TEditTest, ControlCharactersBecomeBlanksAndEnterReachesTheForm)
{
    Edit->SetText("a\tb\nc");
    EXPECT_EQ(Edit->GetText(), "a b c");
    Edit->SetFocus();
    Edit->SetSelStart(5);
    KeyboardChar(Edit, U'\t');
    EXPECT_EQ(Edit->GetText(), "a b c ");
    EXPECT_TRUE(Edit->GetModified());

    // Without a default button the parent hears of Enter; with one, the button is clicked.
    std::vector<uint16_t> keys;
    Form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { keys.push_back(key); };
    SendMessage(Edit, WM_CHAR, 13, 0);
    Application->ProcessMessages();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], VK_RETURN);
    auto* ok = new TButton(Form.get());
    ok->SetParent(Form.get());
    ok->SetBounds(200, 160, 75, 25);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    Form->Show();
    SendMessage(Edit, WM_CHAR, 13, 0);
    Application->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(keys.size(), 1u);
}

TEST_F(TEditTest, IdentityForTheMenuHoldsTheWholePointer)
{
    TPopupMenu menu(nullptr);
    auto* e = new TJwEdit(Form.get());
    e->SetPopupMenu(&menu);
    e->Hint = "Длина";
    e->SetColor(clYellow);
    e->BeginLoad();
    e->EndLoad();
    EXPECT_EQ(menu.HelpContext, reinterpret_cast<intptr_t>(e));
    EXPECT_EQ(e->NormalHint, "Длина");
    EXPECT_EQ(e->NormalColor, clYellow);

    GlobalShowHints = false;
    EXPECT_EQ(e->Perform(CM_HINTSHOW, 0, 0), 1);
    GlobalShowHints = true;
    EXPECT_EQ(e->Perform(CM_HINTSHOW, 0, 0), 0);
}

TEST_F(TEditTest, PictureOfTheErrorLook)
{
    TCustomLookUp lookUp;
    lookUp.Add("Сталь");
    Edit->SetLookUp(&lookUp);
    Edit->OnlyLookUpText = true;
    Edit->SetBtnStyle(btnsArrowDown);
    TypeInto(Edit, "Латунь");
    TBitmap picture(Edit->GetWidth(), Edit->GetHeight());
    Edit->PaintTo(*picture.GetCanvas(), 0, 0);
    picture.SaveToFile(ScreenshotPath("edit_error.png"));
    EXPECT_EQ(picture.GetPixel(Edit->ClientWidth() - 2, Edit->GetHeight() / 2), clRed);
    Edit->SetLookUp(nullptr);
}

TEST_F(TEditTest, MemoPickersAndRequiredText)
{
    auto* memo = new TJwMemo(Form.get());
    memo->SetParent(Form.get());
    memo->SetBounds(8, 40, 200, 60);
    memo->SetText("первая\nвторая");
    memo->SetFocus();
    memo->SetSelStart(6);
    memo->InsertPickedText(memo, "X", std::string());
    EXPECT_EQ(memo->GetText(), "перваяX\nвторая");
    memo->GetPickerHandler()(memo, "новый", std::string());
    EXPECT_EQ(memo->GetText(), "новый");
    EXPECT_TRUE(memo->GetModified());

    Other->SetFocus();
    memo->SetText("  ");
    {
        TLogWatch log;
        EXPECT_FALSE(memo->CheckRequiredText(false));
        EXPECT_EQ(log.Text(), "");
    }
    {
        TLogWatch log;
        EXPECT_FALSE(memo->CheckRequiredText(true));
        EXPECT_EQ(log.Count("Поле не может остаться незаполненным."), 1);
        EXPECT_TRUE(memo->Focused());
    }
    memo->SetText("текст");
    EXPECT_TRUE(memo->CheckRequiredText(true));
}

TEST_F(TEditTest, APickedTextKeepsAllOfTheTextAfterTheCaret)
{
    auto* memo = Add<TJwMemo>(40);
    auto* number = Add<TNumEdit>(72);
    const std::string tail(400, '7');
    for (TCustomEdit* e : {static_cast<TCustomEdit*>(memo), static_cast<TCustomEdit*>(number)}) {
        SCOPED_TRACE(e->ClassName());
        e->SetText("2*" + tail);
        e->SetFocus();
        e->SetSelStart(2);
        if (e == memo) memo->InsertPickedText(memo, "L", std::string());
        else number->GetPickerHandler()(number, "L", std::string()); // numeric edits insert
        EXPECT_EQ(e->GetText(), "2*L" + tail);
    }
}

} // namespace
