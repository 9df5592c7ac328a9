// Combo and list boxes bound to fields: how a value maps to an entry and back by the field's
// value mode, what a refresh shows without writing, and the read-only and default rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "JwTestFields.h"
#include "datafw/DMSystem.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpList.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"

namespace {

class JwDBCombo : public testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 500, 400);
        Rec = new TJwDBRecord(Form.get());
        Look = new TLookUp(Form.get());
        Look->Add("Стена", "Наружная стена", 10, "W");
        Look->Add("Пол", "", 20, "F");
        Look->Add("Окно", "Окно в стене", 30, "O");
        Kind = new TDataLookUpField(Form.get());
        Kind->SetName("Kind");
        Kind->SetRecord(Rec);
        Kind->SetLookUp(Look);
    }
    template <class T> T* Control(int Top)
    {
        auto* c = new T(Form.get());
        c->SetParent(Form.get());
        c->SetBounds(10, Top, 150, 21);
        return c;
    }
    std::unique_ptr<TForm> Form;
    TJwDBRecord* Rec = nullptr;
    TLookUp* Look = nullptr;
    TDataLookUpField* Kind = nullptr;
};

TEST_F(JwDBCombo, LookUpComboByIdShowsIdTextsAndWritesTheId)
{
    Kind->SetValueMode(vmItemId);
    Kind->LookUpReturnStr = rsIdStr;
    auto* box = Control<TJwDBLookUpComboBox>(10);
    box->SetJwField(Kind);
    ASSERT_EQ(box->Items->Count(), 3);
    EXPECT_EQ(box->Items->Get(1), "F") << "entries are the texts the field takes back";
    Kind->SetAsInteger(30);
    EXPECT_EQ(box->GetItemIndex(), 2);
    Kind->SetAsInteger(99);
    EXPECT_EQ(box->GetItemIndex(), -1) << "an id that is no item shows no selection";
    EXPECT_EQ(box->GetText(), "");

    box->ItemChosen(1);
    EXPECT_EQ(Kind->GetAsInteger(), 20) << "the choice writes the item's id";
}

TEST_F(JwDBCombo, PlainBoxesByIndexAndARefreshThatWritesNothing)
{
    Kind->SetValueMode(vmItemIndex);
    auto* combo = Control<TJwDBComboBox>(10);
    combo->Items->Add("one");
    combo->Items->Add("two");
    combo->Items->Add("three");
    auto* list = Control<TJwDBListBox>(40);
    list->Items->Assign(combo->Items);
    int changes = 0, writes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->SetJwField(Kind);
    list->SetJwField(Kind);
    Kind->OnChange = [&](TCustomJwField*) { ++writes; };
    changes = 0;
    Kind->SetAsInteger(1);
    EXPECT_EQ(combo->GetItemIndex(), 1);
    EXPECT_EQ(list->GetItemIndex(), 1);
    EXPECT_EQ(changes, 1) << "the refresh fires OnChange once";
    EXPECT_EQ(writes, 1) << "and writes nothing back";
    Kind->SetAsInteger(3);
    EXPECT_EQ(combo->GetItemIndex(), -1) << "a value past the entries selects none";
    EXPECT_EQ(combo->GetText(), "");

    combo->ItemChosen(2);
    EXPECT_EQ(Kind->GetAsInteger(), 2);
    Form->Show();
    list->SetItemIndex(0);
    list->SelectionChangedByUser();
    EXPECT_EQ(Kind->GetAsInteger(), 0) << "a choice in the list box writes its index";
    EXPECT_EQ(combo->GetItemIndex(), 0);
}

TEST_F(JwDBCombo, AReadOnlyFieldDisablesOnlyTheLookUpCombo)
{
    auto* lookUpBox = Control<TJwDBLookUpComboBox>(10);
    auto* plain = Control<TJwDBComboBox>(40);
    lookUpBox->SetJwField(Kind);
    plain->SetJwField(Kind);
    Kind->SetReadOnly(true);
    EXPECT_FALSE(lookUpBox->GetEnabled());
    EXPECT_TRUE(lookUpBox->GetReadOnly());
    EXPECT_TRUE(plain->GetEnabled());
    EXPECT_TRUE(lookUpBox->GetVisible()) << "a bound look-up combo is shown by its field";
}

TEST_F(JwDBCombo, TheEditPartTakesTheFieldsMaxLength)
{
    auto* plain = Control<TJwDBComboBox>(10);
    auto* lookUpBox = Control<TJwDBLookUpComboBox>(40);
    plain->SetJwField(Kind);
    lookUpBox->SetJwField(Kind);
    EXPECT_EQ(plain->GetMaxLength(), 32768) << "MaxLength 0 allows 32768 characters";
    EXPECT_EQ(lookUpBox->GetMaxLength(), 32768);
    Kind->SetMaxLength(4);
    EXPECT_EQ(plain->GetMaxLength(), 4);
    EXPECT_EQ(lookUpBox->GetMaxLength(), 4);
    Form->Show();
    plain->SetText("");
    plain->SetFocus();
    for (uint16_t key : {'A', 'B', 'C', 'D', 'E', 'F'}) SendKeyEvent(plain, key);
    EXPECT_EQ(plain->GetText(), "abcd") << "typing stops at the limit";
    // A value longer than the limit is still shown whole: as much ink as without a limit.
    const auto inkOf = [&](int MaxLength) {
        Kind->SetMaxLength(MaxLength);
        plain->SetText("Наружная стена");
        TBitmap shot;
        plain->PaintTo(shot);
        return CountColor(shot, Rect(0, 0, shot.GetWidth(), shot.GetHeight()), ColorToRGB(clWindowText));
    };
    const int whole = inkOf(0);
    EXPECT_GT(whole, 20);
    EXPECT_EQ(inkOf(2), whole);
    EXPECT_EQ(plain->GetText(), "Наружная стена");
}

TEST_F(JwDBCombo, TheDefaultValueIsNotWrittenOnExit)
{
    Kind->DefaultValue = 20;
    auto* box = Control<TJwDBLookUpComboBox>(10);
    box->SetJwField(Kind);
    Form->Show();
    ASSERT_TRUE(Kind->IsDefault());
    EXPECT_EQ(box->GetText(), "Пол");
    int writes = 0;
    Kind->OnChange = [&](TCustomJwField*) { ++writes; };
    box->SetFocus();
    Form->FocusControl(nullptr);
    EXPECT_EQ(writes, 0) << "leaving the box writes nothing";
    EXPECT_TRUE(Kind->IsDefault());
    box->ItemChosen(2);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Kind->GetAsInteger(), 30);
}

TEST_F(JwDBCombo, DroppingDownOpensTheFieldsListOrTheNativeOne)
{
    auto* box = Control<TJwDBLookUpComboBox>(10);
    box->SetJwField(Kind);
    Form->Show();
    int dropDowns = 0;
    box->OnDropDown = [&](TObject*) { ++dropDowns; };
    // The field pulls down its own list; the native list stays closed.
    box->SetDroppedDown(true);
    ASSERT_NE(CurrentLookUpList(), nullptr);
    EXPECT_FALSE(box->GetDroppedDown());
    EXPECT_EQ(dropDowns, 0);
    CurrentLookUpList()->SetHotIndex(2);
    SendKeyEvent(box, VK_RETURN);
    EXPECT_EQ(Kind->GetAsInteger(), 30) << "the choice comes back as a selection change";
    EXPECT_EQ(box->GetItemIndex(), 2);
    Application->ProcessMessages();

    // Without LookUpDropDown the native list opens.
    box->LookUpDropDown = false;
    box->SetDroppedDown(true);
    Application->ProcessMessages();
    EXPECT_EQ(CurrentLookUpList(), nullptr);
    EXPECT_EQ(dropDowns, 1);
    EXPECT_TRUE(box->GetDroppedDown());
    box->SetDroppedDown(false);
}

TEST_F(JwDBCombo, ACheckStateFieldOnTheCheckStateLookUpSelectsItsValuesItem)
{
    TCustomLookUp* look = DM_System->LUp_CheckExtGreen.get();
    auto* state = new TDataBooleanExtField(Form.get());
    state->SetName("Heated");
    state->SetRecord(Rec);
    state->SetLookUp(look);
    // The entries are the id strings, which no Boolean text of the field equals.
    state->LookUpReturnStr = rsIdStr;
    auto* box = Control<TJwDBLookUpComboBox>(10);
    box->SetJwField(state);
    int writes = 0;
    state->OnChange = [&](TCustomJwField*) { ++writes; };
    const struct {
        int Value;
        const char* Text;
    } cases[] = {{0, "Н"}, {1, "Д"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        state->SetAsInteger(c.Value);
        writes = 0;
        state->UpdateControls(false, false, true);
        EXPECT_EQ(box->GetItemIndex(), look->IndexOfId(c.Value));
        EXPECT_EQ(box->GetText(), c.Text);
        EXPECT_EQ(writes, 0) << "the refresh writes nothing";
    }
}

TEST_F(JwDBCombo, AFieldThatCannotPullDownLeavesTheNativeList)
{
    auto* box = Control<TJwDBLookUpComboBox>(10);
    box->SetJwField(Kind);
    Kind->SetReadOnly(true);
    ASSERT_FALSE(Kind->CanPullDown()) << "read-only, no handler, no catalog, no hint";
    Form->Show();
    int dropDowns = 0;
    box->OnDropDown = [&](TObject*) { ++dropDowns; };
    ASSERT_TRUE(box->LookUpDropDown);
    box->SetDroppedDown(true);
    Application->ProcessMessages();
    EXPECT_EQ(CurrentLookUpList(), nullptr);
    EXPECT_EQ(dropDowns, 1);
    EXPECT_TRUE(box->GetDroppedDown());
    box->SetDroppedDown(false);
}

TEST_F(JwDBCombo, EnteringAndLeavingTakeTheEntryColoursAndTellTheField)
{
    Kind->SetBackGroundColor(0x2080C0);
    auto* plain = Control<TJwDBComboBox>(10);
    auto* lookUpBox = Control<TJwDBLookUpComboBox>(40);
    auto* lookUpList = Control<TJwDBLookUpListBox>(70);
    plain->SetJwField(Kind);
    lookUpBox->SetJwField(Kind);
    lookUpList->SetJwField(Kind);
    Form->Show();
    std::vector<TControl*> entered, left;
    Kind->OnControlEnter = [&](TJwField0*, TControl* C) { entered.push_back(C); };
    Kind->OnControlExit = [&](TJwField0*, TControl* C) { left.push_back(C); };
    const TColor entry = Kind->GetEditColor();
    const TColor entryText = Kind->GetEditFontColor();
    ASSERT_NE(entry, clRed);
    for (TWinControl* c : std::initializer_list<TWinControl*>{plain, lookUpBox, lookUpList}) {
        SCOPED_TRACE(c->GetTop());
        // Showing the form may have focused the first box.
        Form->FocusControl(nullptr);
        entered.clear();
        left.clear();
        c->SetColor(clRed);
        c->Font->SetColor(clRed);
        c->SetFocus();
        EXPECT_EQ(ColorToRGB(c->GetColor()), ColorToRGB(NearestScreenColor(entry)));
        EXPECT_EQ(c->Font->GetColor(), entryText);
        EXPECT_EQ(entered, std::vector<TControl*>{c});
        c->SetColor(clRed);
        Form->FocusControl(nullptr);
        EXPECT_EQ(ColorToRGB(c->GetColor()), ColorToRGB(NearestScreenColor(entry))) << "taken again on exit";
        EXPECT_EQ(left, std::vector<TControl*>{c});
    }
    EXPECT_EQ(plain->Hint, Kind->GetHint()) << "the combo boxes show the field's hint text after exit";
    EXPECT_EQ(lookUpBox->Hint, Kind->GetHint());
}

TEST_F(JwDBCombo, ALookUpThatDrawsItselfPaintsTheEntriesOfBothBoxes)
{
    Look->SetDrawStyle(ldsLookUpDraw);
    std::vector<std::pair<TControl*, int>> drawn;
    Look->OnDrawItem = [&](TControl* C, TCanvas&, TDisplayStyle, int Index, int, const TRect&, int, TOwnerDrawState,
                           int) { drawn.emplace_back(C, Index); };
    Kind->SetAsInteger(20);
    auto* combo = Control<TJwDBLookUpComboBox>(10);
    combo->SetJwField(Kind);
    auto* list = new TJwDBLookUpListBox(Form.get());
    list->SetParent(Form.get());
    list->SetBounds(10, 40, 150, 80);
    list->SetJwField(Kind);
    Form->Show();
    TBitmap shot;
    Form->PaintTo(shot);
    const auto seen = [&](TControl* C, int Index) {
        return std::find(drawn.begin(), drawn.end(), std::make_pair(C, Index)) != drawn.end();
    };
    EXPECT_TRUE(seen(combo, 1)) << "the edit part shows the selected entry";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(seen(list, i)) << i;
}

TEST_F(JwDBCombo, PictureOfAFormOfBoundBoxes)
{
    Kind->SetAsInteger(20);
    auto* combo = Control<TJwDBLookUpComboBox>(10);
    combo->SetJwField(Kind);
    auto* list = new TJwDBLookUpListBox(Form.get());
    list->SetParent(Form.get());
    list->SetBounds(10, 40, 150, 80);
    list->SetItemHeight(20);
    list->SetJwField(Kind);
    Look->GetItem(2)->SetEnabled(false);
    Form->Show();
    EXPECT_EQ(combo->GetText(), "Пол");
    EXPECT_EQ(list->GetItemIndex(), 1);
    TBitmap shot;
    Form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("bound-combo-list-boxes.png"));
    const TRect window = list->ItemRect(2);
    const TPoint at = list->ClientToScreen({window.Left, window.Top});
    const TPoint origin = Form->ClientToScreen({0, 0});
    const TRect inShot = Bounds(at.X - origin.X, at.Y - origin.Y, window.Width(), window.Height());
    EXPECT_GT(CountColor(shot, inShot, ColorToRGB(clGrayText)), 5) << "the disabled entry is greyed";
}

} // namespace
