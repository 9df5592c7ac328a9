// Look-up fields in id mode, and what fields give the views that show them: the look-up
// position, the pictures and the value hint of a value, the cell alignment, and the sort and
// column dialogs over a record's fields.
#include <gtest/gtest.h>

#include <memory>

#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "platform/rtl/StringList.h"

namespace {

class LookUpFieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        Root = std::make_unique<TComponent>(nullptr);
        Look = new TCustomLookUp(Root.get());
        Look->Add("A", "first", 10, "a1");
        Look->Add("B", "second", 20, "b2");
        Look->Add("C", "third", 30, "c3");
        Field = new TEventLookUpField(Root.get());
        Field->SetName("Size");
        Field->OnGetValue = [this](TCustomJwField*, int32_t& v) { v = Value; };
        Field->OnSetValue = [this](TCustomJwField*, int32_t v) { Value = v; };
        Field->SetLookUp(Look);
    }
    std::unique_ptr<TComponent> Root;
    TCustomLookUp* Look = nullptr;
    TEventLookUpField* Field = nullptr;
    int32_t Value = EmptyInt;
};

TEST_F(LookUpFieldTest, ValuesShowTheirItemsAndTextsStoreTheItemsIds)
{
    EXPECT_EQ(Field->GetKind(), fkLookUp);
    EXPECT_EQ(Field->GetIncrement(), 1);
    EXPECT_TRUE(Field->IsEmpty());
    Value = 20;
    EXPECT_EQ(Field->GetDisplayText(), "B");
    EXPECT_EQ(Field->GetAsVariant().AsInteger(), 20);
    Field->SetText("c");
    EXPECT_EQ(Value, 30) << "captions compare without case";
    Value = 99;
    EXPECT_EQ(Field->GetText(), "") << "an id the look-up does not hold";
    Field->SetText("nothing like it");
    EXPECT_EQ(Value, EmptyInt);
    Field->SetText(NothingChosen);
    EXPECT_EQ(Value, EmptyInt);

    Field->AcceptNotLookUpValues = true;
    Value = 99;
    EXPECT_EQ(Field->GetText(), "99");
    Field->SetText("77");
    EXPECT_EQ(Value, 77);
    Field->AcceptNotLookUpValues = false;

    struct {
        TReturnStr Return;
        int32_t Value;
        std::string Shown;
        std::string Typed;
        int32_t Stored;
    } cases[] = {
        {rsHint, 10, "first", "third", 30},
        {rsId, 20, "20", "10", 10},
        {rsIdStr, 30, "c3", "B2", 20},
        {rsNo, 30, "", "A", 10},
    };
    for (const auto& k : cases) {
        Field->LookUpReturnStr = k.Return;
        Value = k.Value;
        EXPECT_EQ(Field->GetText(), k.Shown) << k.Return;
        Field->SetText(k.Typed);
        EXPECT_EQ(Value, k.Stored) << k.Return;
    }

    // An item whose id is the empty value shows for the empty value.
    Field->LookUpReturnStr = rsCaption;
    Look->Add("none", {}, EmptyInt);
    Value = EmptyInt;
    EXPECT_EQ(Field->GetText(), "none");

    // Without a look-up the value is a number.
    Field->SetLookUp(nullptr);
    Field->SetText("12");
    EXPECT_EQ(Value, 12);
    EXPECT_EQ(Field->GetText(), "12");
    Field->SetText("x");
    EXPECT_EQ(Value, EmptyInt);
}

TEST_F(LookUpFieldTest, LookUpPositionPicturesAndValueHint)
{
    TBitmap glyph, picture;
    Look->GetItem(1)->Glyph = &glyph;
    Look->GetItem(1)->Picture = &picture;
    EXPECT_EQ(Field->GetLookUpIndex(), -1);
    EXPECT_EQ(Field->GetGlyph(), nullptr);
    Value = 20;
    EXPECT_EQ(Field->GetLookUpIndex(), 1);
    EXPECT_EQ(Field->GetGlyph(), &glyph);
    EXPECT_EQ(Field->GetGlyphObject(), &picture);
    // A handler's glyph goes first unless it asks for the default.
    TBitmap own;
    bool handlerDefault = false;
    Field->OnGetGlyph = [&](TCustomJwField*, bool, TBitmap*& g, int64_t&, bool& useDefault) {
        g = &own;
        useDefault = handlerDefault;
    };
    EXPECT_EQ(Field->GetGlyph(), &own);
    handlerDefault = true;
    EXPECT_EQ(Field->GetGlyph(), &glyph);

    // A text field finds its item by the text, as LookUpReturnStr says.
    auto* text = new TDataStringField(Root.get());
    text->SetLookUp(Look);
    text->SetAsString("third");
    text->LookUpReturnStr = rsHint;
    EXPECT_EQ(text->GetLookUpIndex(), 2);
    text->LookUpReturnStr = rsCaption;
    EXPECT_EQ(text->GetLookUpIndex(), -1);

    // The value hint: the handler's text, else the edit text, else the display text.
    EXPECT_EQ(Field->GetValueHint(), "B");
    Field->OnGetValueHint = [](TCustomJwField*, std::string& t, bool& useDefault) {
        t = "from the handler";
        useDefault = false;
    };
    EXPECT_EQ(Field->GetValueHint(), "from the handler");
    Field->OnGetValueHint = [](TCustomJwField*, std::string&, bool& useDefault) { useDefault = true; };
    EXPECT_EQ(Field->GetValueHint(), "B");
    Field->OnGetText = [](TCustomJwField*, std::string& t, bool display, bool&) { t = display ? "shown" : " "; };
    EXPECT_EQ(Field->GetValueHint(), "shown") << "a blank edit text gives the display text";
}

TEST_F(LookUpFieldTest, CellAlignmentOfEachFieldAlignment)
{
    const struct {
        TAlignmentEx Alignment;
        int Cell;
    } cases[] = {{taLeftJustify, 0}, {taRightJustify, 1}, {taCenter, 2}, {taNoJustify, 2}};
    for (const auto& k : cases) {
        Field->SetAlignment(k.Alignment);
        EXPECT_EQ(Field->GetFieldCellAlignment(), k.Cell) << k.Alignment;
    }
}

TEST_F(LookUpFieldTest, SortAndColumnDialogsListTheFieldsAndKeepTheValueOnCancel)
{
    auto* rec = new TJwDBRecord(Root.get());
    Field->SetCaption("Size");
    Field->SetHint("Nominal size\r\nof the pipe");
    Field->SetRecord(rec);
    // The tables' form, as the record views see it: the titles and caption it was given. In place
    // while the test runs.
    struct TForm : TSortFormatServices {
        ~TForm() override { SetSortFormatServices(Replaced); }
        TSortFormatServices* Replaced = SetSortFormatServices(this);
        std::vector<std::string> Titles;
        std::string Caption;
        bool Ok = true;
        bool ChooseSortFormat(TComponent*, const TStringList& t, uint8_t mode, const std::string& c, int64_t& v) override
        {
            Titles.clear();
            for (int i = 0; i < t.Count(); ++i) Titles.push_back(t[i]);
            Caption = c;
            v = mode == 1 ? 4 : 0x5;
            return Ok;
        }
    } form;
    EXPECT_EQ(ChooseCompareKey(nullptr, rec, "Pipes", 1), 4);
    EXPECT_EQ(form.Caption, "Pipes - \xD0\xA1\xD0\xBE\xD1\x80\xD1\x82\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xBA\xD0\xB0");
    EXPECT_EQ(form.Titles, std::vector<std::string>{"Size - Nominal size"});
    EXPECT_EQ(ChooseColumnMask(nullptr, rec, " ", 0x7), 0x5);
    form.Ok = false;
    EXPECT_EQ(ChooseCompareKey(nullptr, rec, "", 1), 1);
    EXPECT_EQ(ChooseColumnMask(nullptr, rec, "", 0x7), 0x7);
    SetSortFormatServices(nullptr);
    EXPECT_EQ(ChooseCompareKey(nullptr, rec, "", 6), 6) << "without the tables' form the key stays";
}

} // namespace
