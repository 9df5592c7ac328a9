// The bound edit and memo: binding through fields and containers, the focus cycle with the
// default's placeholder, writing on exit and on every change, refused texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/DMStyles.h"
#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBString.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Graphics.h"

namespace {

struct TJwDBEditTest : testing::Test, TEditForm {
    void SetUp() override
    {
        Rec = new TJwDBRecord(Form.get());
        Field = new TDataStringField(Rec);
        Field->SetName("Material");
        Field->SetRecord(Rec);
        Field->SetCaption("Material");
        Field->OnGetDefaultValue = [this](TCustomJwField*, std::string& Text) { Text = Default; };
        Field->OnChange = [this](TCustomJwField*) { ++Changes; };
        Edit = Add<TJwDBEdit>(8, 200);
        Show();
    }
    void Enter(TWinControl* c) { c->SetFocus(); }
    void Leave() { Other->SetFocus(); }
    void Type(TWinControl* c, const std::string& text)
    {
        for (char32_t ch : Utf8Decode(text)) KeyboardChar(c, ch);
    }
    TJwDBRecord* Rec = nullptr;
    TDataStringField* Field = nullptr;
    TJwDBEdit* Edit = nullptr;
    std::string Default = "Steel";
    int Changes = 0;
};

TEST_F(TJwDBEditTest, BindingShowsTheFieldAndUnbindingHidesIt)
{
    EXPECT_FALSE(Edit->GetVisible()) << "a new bound edit waits for its field";
    Edit->SetJwField(Field);
    EXPECT_TRUE(Edit->GetVisible());
    ASSERT_EQ(Field->ControlCount(), 1);
    EXPECT_EQ(Field->Controls(0), Edit);
    EXPECT_EQ(Edit->Hint.rfind("@$", 0), 0u);
    EXPECT_GT(Edit->Hint.size(), 2u);
    EXPECT_EQ(Edit->Hint.find_first_not_of("0123456789", 2), std::string::npos) << Edit->Hint;
    EXPECT_EQ(Edit->GetMaxLength(), 32768) << "no limit on the field gives the edit the largest one";
    Field->SetMaxLength(12);
    Field->UpdateControls(true, false, false);
    EXPECT_EQ(Edit->GetMaxLength(), 12);

    Edit->SetJwField(nullptr);
    EXPECT_EQ(Field->ControlCount(), 0);
    EXPECT_TRUE(Edit->Hint.empty());
    EXPECT_FALSE(Edit->GetVisible());
}

TEST_F(TJwDBEditTest, AContainerBindingFollowsItsFieldAndSurvivesBeingFreed)
{
    auto* other = new TDataStringField(Rec);
    other->SetName("Coating");
    other->SetRecord(Rec);
    other->SetText("Zinc");
    auto* container = new TJwFieldContainer(Form.get());
    container->SetJwField(other);
    Edit->SetJwField(container);
    EXPECT_EQ(Edit->GetText(), "Zinc");
    EXPECT_EQ(other->ControlCount(), 1);
    // The very field the container stands for: the binding stays with the container.
    Edit->SetJwField(other);
    EXPECT_EQ(Edit->GetJwField(), container);

    delete container;
    EXPECT_EQ(Edit->GetJwField(), nullptr);
    EXPECT_EQ(other->ControlCount(), 0) << "no dangling entry in the field's list";
    EXPECT_FALSE(Edit->GetVisible());
}

TEST_F(TJwDBEditTest, ADefaultShowsAsPlaceholderWhileFocusedAndIsNeverWritten)
{
    Edit->SetJwField(Field);
    EXPECT_EQ(Edit->GetText(), "Steel") << "unfocused, the default's display text";
    EXPECT_TRUE(Edit->IsShowingDefault());

    Enter(Edit);
    EXPECT_EQ(Edit->GetText(), "");
    // A colour nothing else in the edit has.
    const TColor placeholder = 0x2080C0;
    const TColor saved = DM_Styles()->st_FocusedDefaultText.TextColor;
    DM_Styles()->st_FocusedDefaultText.TextColor = placeholder;
    TBitmap shot;
    Edit->PaintTo(shot);
    EXPECT_GT(CountColor(shot, Rect(0, 0, shot.GetWidth(), shot.GetHeight()), placeholder), 5)
        << "the default is painted in the focused-default colour";

    Type(Edit, "C");
    Edit->PaintTo(shot);
    EXPECT_EQ(CountColor(shot, Rect(0, 0, shot.GetWidth(), shot.GetHeight()), placeholder), 0)
        << "typing removes the placeholder";
    DM_Styles()->st_FocusedDefaultText.TextColor = saved;
    Edit->SelectAll();
    KeyboardKeyDown(Edit, VK_DELETE, 0);
    EXPECT_EQ(Edit->GetText(), "");
    Leave();
    EXPECT_EQ(Changes, 0) << "leaving without a text writes nothing";
    EXPECT_EQ(Edit->GetText(), "Steel");

    Enter(Edit);
    Type(Edit, "Copper");
    Leave();
    EXPECT_EQ(Field->GetText(), "Copper");
    EXPECT_FALSE(Edit->IsShowingDefault());
}

TEST_F(TJwDBEditTest, WritingOnEveryChangeKeepsTheTextBeingTyped)
{
    Edit->SetFieldDataOnChange = true;
    Edit->SetJwField(Field);
    int& changes = Changes;
    Enter(Edit);
    Type(Edit, "Cub");
    EXPECT_EQ(changes, 3) << "every keystroke writes";
    EXPECT_EQ(Edit->GetText(), "Cub") << "the field's refresh does not replace the typed text";
    EXPECT_EQ(Edit->GetSelStart(), 3);
    // The switch is on, yet the field's own refresh writes nothing back.
    Field->SetText("Brass");
    EXPECT_EQ(Edit->GetText(), "Brass");
    EXPECT_EQ(changes, 4);
}

TEST_F(TJwDBEditTest, RefusedTextsKeepTheErrorLookOrHoldTheFocus)
{
    Field->OnCheckText = [](TCustomJwField*, bool, bool, const std::string& Text, uint8_t& Result, bool& UseDefault) {
        UseDefault = false;
        Result = Text == "Wood" ? 3 : 0;
    };
    Edit->SetJwField(Field);
    Enter(Edit);
    Type(Edit, "Wood");
    Leave();
    EXPECT_FALSE(Edit->Valid);
    EXPECT_EQ(Edit->GetColor(), Field->GetErrorColor());
    EXPECT_TRUE(Edit->GetShowHint());
    EXPECT_EQ(Field->GetText(), "Wood") << "without the switch the refused text is still written";

    Field->SetText("");
    Changes = 0;
    Field->DontExitControlIfWrongData = true;
    Edit->Valid = true;
    TLogWatch log;
    Enter(Edit);
    Edit->SelectAll();
    KeyboardKeyDown(Edit, VK_DELETE, 0);
    Type(Edit, "Wood");
    Leave();
    Application->ProcessMessages();
    EXPECT_TRUE(Edit->Focused()) << "the focus returns to the refused text";
    EXPECT_FALSE(log.Text().empty()) << "the check's message is shown in an error box";
    EXPECT_EQ(Changes, 0) << "the refused text is not written";
}

struct TJwDBMemoTest : TJwDBEditTest {
    void SetUp() override
    {
        TJwDBEditTest::SetUp();
        Memo = new TJwDBMemo(Form.get());
        Memo->SetParent(Form.get());
        Memo->SetBounds(8, 40, 200, 80);
    }
    TJwDBMemo* Memo = nullptr;
};

TEST_F(TJwDBMemoTest, ItsOwnRefreshNeverWritesTheShownText)
{
    Memo->SetFieldDataOnChange = true;
    int& changes = Changes;
    Memo->SetJwField(Field);
    EXPECT_TRUE(Memo->GetVisible());
    EXPECT_EQ(Memo->GetText(), "Steel");
    EXPECT_EQ(changes, 0) << "the default shown by the refresh is not stored as a value";
    EXPECT_EQ(Memo->GetMaxLength(), 32768);

    Enter(Memo);
    Memo->SetSelStart(5);
    Memo->SetSelLength(0);
    Type(Memo, "!");
    EXPECT_EQ(changes, 1) << "a change by the user is written at once";
    EXPECT_EQ(Field->GetText(), "Steel!");
    Leave();
    EXPECT_EQ(Field->GetText(), "Steel!");
}

TEST_F(TJwDBMemoTest, RequiredMemosAndPicturesOfBoundEdits)
{
    Default.clear();
    Field->SetRequired(true);
    Memo->SetJwField(Field);
    EXPECT_FALSE(Memo->CheckRequired(false));
    Field->SetText("Line one\r\nLine two");
    EXPECT_TRUE(Memo->CheckRequired(false));
    EXPECT_TRUE(Rec->CheckControls(false));

    auto* second = new TDataStringField(Rec);
    second->SetName("Coating");
    second->SetRecord(Rec);
    second->OnGetDefaultValue = [](TCustomJwField*, std::string& Text) { Text = "Zinc"; };
    Edit->SetJwField(second);
    auto* third = Add<TJwDBEdit>(130, 200);
    third->SetJwField(Field);
    Enter(Edit);
    TBitmap shot;
    Form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("bound_edits.png"));
}

} // namespace
