// The look-up combo and list boxes: the entries they take from their look-up, the edit entry,
// how entries are drawn and measured, and the choice the item editor hands back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/DMGlyphs.h"
#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "foundation/DrawRoutines.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"

namespace {

struct TLookUpComboTest : testing::Test, TEditForm {
    void SetUp() override
    {
        LookUp = new TLookUp(Form.get());
        LookUp->Add("&Steel", "Steel tube", 7, "ST");
        LookUp->Add("Copper", "Copper tube", 12, "CU");
        LookUp->Add("Plastic", "Plastic tube", 30, "PL");
        Combo = Add<TLookUpComboBox>(8, 150);
        List = new TLookUpListBox(Form.get());
        List->SetParent(Form.get());
        List->SetBounds(180, 8, 150, 120);
        Show();
    }
    std::vector<std::string> Strings(TStrings* s)
    {
        std::vector<std::string> r;
        for (int i = 0; i < s->Count(); ++i) r.push_back(s->Get(i));
        return r;
    }
    TLookUp* LookUp = nullptr;
    TLookUpComboBox* Combo = nullptr;
    TLookUpListBox* List = nullptr;
};

TEST_F(TLookUpComboTest, EntriesFollowTheLookUpAndTheEditEntryEndsTheCombo)
{
    Combo->SetLookUp(LookUp);
    List->SetLookUp(LookUp);
    EXPECT_EQ(Strings(Combo->Items), (std::vector<std::string>{"Steel", "Copper", "Plastic"}));
    EXPECT_EQ(Strings(List->Items), Strings(Combo->Items));

    LookUp->SetAddEditItem(true);
    ASSERT_EQ(Combo->Items->Count(), 4);
    EXPECT_EQ(Combo->Items->Get(3), "Правка");
    EXPECT_EQ(Combo->GetItemHint(3), "Добавление и удаление элементов списка.");
    ASSERT_NE(DM_Glyphs, nullptr);
    EXPECT_EQ(Combo->GetItemGlyph(3), ImageListBitmap(DM_Glyphs->ImageList, 96));
    EXPECT_EQ(List->Items->Count(), 3) << "the list box has no edit entry";

    // Ids in the combo box, captions in the list box.
    Combo->SetDisplayStyle(dsId);
    List->SetDisplayStyle(dsId);
    EXPECT_EQ(Combo->GetItemText(1, false), "12");
    EXPECT_EQ(Combo->GetItemText(3, false), "") << "the edit entry has no id";
    EXPECT_EQ(List->GetItemCaption(1), "Copper");

    // The text shown survives a reload of the entries.
    Combo->SetItemIndex(1);
    LookUp->Add("Brass");
    EXPECT_EQ(Combo->Items->Count(), 5);
    EXPECT_EQ(Combo->GetItemIndex(), 1);
    EXPECT_EQ(Combo->GetText(), "Copper");

    // A freed look-up leaves both without items at their next reload.
    delete LookUp;
    EXPECT_EQ(Combo->GetLookUp(), nullptr);
    EXPECT_EQ(List->GetLookUp(), nullptr);
    Combo->ReloadItems();
    List->ReloadItems();
    EXPECT_EQ(Combo->Items->Count(), 0);
    EXPECT_EQ(List->Items->Count(), 0);
}

TEST_F(TLookUpComboTest, PictureWidthByStyleAndEntryHeightAlwaysTheItemHeight)
{
    struct { TDisplayStyle style; int want; } cases[] = {
        {dsCaptionPicture, 30}, {dsCaptionGlyph, 16}, {dsCaption, 0}, {dsIdPicture, 30}};
    TLookUpComboBox unbound(Form.get());
    for (const auto& k : cases) {
        unbound.SetDisplayStyle(k.style);
        EXPECT_EQ(unbound.GetPictureWidth(), k.want) << k.style;
    }
    int measured = 0;
    LookUp->OnMeasureItem = [&](TControl*, TCanvas&, TDisplayStyle, int, int&, int& h, int&) {
        ++measured;
        h = 60;
    };
    List->SetItemHeight(22);
    List->SetLookUp(LookUp);
    List->PaintTo(*std::make_unique<TBitmap>());
    EXPECT_GT(measured, 0) << "the look-up measured the entries";
    EXPECT_EQ(List->ItemRect(1).Height(), 22);
}

TEST_F(TLookUpComboTest, DisabledItemsAreGreyedInTheListOnly)
{
    LookUp->GetItem(1)->SetEnabled(false);
    List->Font->SetColor(clBlack);
    List->SetItemHeight(20);
    List->SetLookUp(LookUp);
    TBitmap shot;
    List->PaintTo(shot);
    const TRect steel = List->ItemRect(0), copper = List->ItemRect(1);
    const int grey = ColorToRGB(clGrayText);
    EXPECT_GT(CountColor(shot, copper, grey), 5) << "the disabled item is greyed";
    EXPECT_EQ(CountColor(shot, steel, grey), 0);

    // The combo box shows a disabled item plainly in its edit part, and a read-only box every item.
    Combo->SetLookUp(LookUp);
    Combo->SetItemIndex(1);
    EXPECT_FALSE(Combo->IsItemEnabled(1));
    TBitmap edit;
    Combo->PaintTo(edit);
    EXPECT_EQ(CountColor(edit, Rect(0, 0, edit.GetWidth(), edit.GetHeight()), grey), 0);
}

TEST_F(TLookUpComboTest, TheEditEntryKeepsOrTakesTheTextTheEditorHandsBack)
{
    LookUp->SetAddEditItem(true);
    Combo->SetLookUp(LookUp);
    Combo->SetItemIndex(1);
    int edits = 0;
    std::string handBack;
    LookUp->OnEditItems = [&](TObject* Sender, const TSetTextEvent& SetText) {
        ++edits;
        EXPECT_EQ(Sender, Combo);
        if (!handBack.empty()) SetText(Sender, handBack, "> ");
    };
    std::vector<std::string> changes;
    Combo->OnChange = [&](TObject*) { changes.push_back(Combo->GetText()); };
    Combo->SetDroppedDown(true);
    Combo->ItemChosen(3);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(Combo->GetItemIndex(), 1) << "no text handed back: the old choice stays";
    EXPECT_EQ(Combo->GetText(), "Copper");

    handBack = "Zinc";
    Combo->SetDroppedDown(true);
    Combo->ItemChosen(3);
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(Combo->GetItemIndex(), -1) << "a text that is no entry selects none";
    EXPECT_EQ(Combo->GetLastText(), "Zinc");
}

} // namespace
