// The look-up item a field's value names, and the texts and pictures of its display styles.
#include <gtest/gtest.h>

#include <memory>

#include "JwTestFields.h"
#include "datafw/CatItemKinds.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Graphics.h"

namespace {

class TLookUpTextsKindField : public TTestIntField {
public:
    using TTestIntField::TTestIntField;
    uint8_t GetKind() const override { return fkLookUp; }
};

class TLookUpTextsCat : public TCustomCat {
public:
    using TCustomCat::TCustomCat;
    TBitmap Picture;
    TBitmap* GetItemBitmap(const std::string& Symbol) override { return Symbol == "P1" ? &Picture : nullptr; }
    int64_t GetItemId(const std::string& Symbol) override { return Symbol == "P1" ? 77 : -1; }
};

class JwLookUpTexts : public testing::Test {
protected:
    void SetUp() override
    {
        Root = std::make_unique<TComponent>(nullptr);
        Rec = new TJwDBRecord(Root.get());
        LookUp = new TCustomLookUp(Root.get());
        LookUp->Add("Alpha", "first", 10, "a").Glyph = &GlyphA;
        LookUp->Add("Beta", "second", 20, "b");
        LookUp->Add("Gamma", "third", 30, "c");
        Number = new TTestIntField(Rec);
        Number->SetName("Number");
        Number->SetRecord(Rec);
        Number->SetLookUp(LookUp);
        Text = new TDataStringField(Rec);
        Text->SetName("Text");
        Text->SetRecord(Rec);
        Text->SetLookUp(LookUp);
    }
    TBitmap GlyphA;
    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
    TCustomLookUp* LookUp = nullptr;
    TTestIntField* Number = nullptr;
    TDataStringField* Text = nullptr;
};

TEST_F(JwLookUpTexts, NumbersNameTheirItemByPositionOrId)
{
    struct Case {
        TValueMode Mode;
        int32_t Value;
        int Index;
    } cases[] = {
        {vmItemIndex, 1, 1}, {vmItemIndex, 3, -1}, {vmItemIndex, -1, -1}, {vmItemId, 20, 1},
        {vmItemId, 1, -1},   {vmDefault, 30, 2},   {vmDefault, EmptyInt, -1},
    };
    for (const Case& c : cases) {
        Number->SetValueMode(c.Mode);
        Number->Value = c.Value;
        EXPECT_EQ(Number->GetLookUpIndex(), c.Index) << c.Mode << " " << c.Value;
    }
    Number->SetValueMode(vmItemId);
    Number->Value = 20;
    EXPECT_EQ(Number->GetLookUpCaption(), "Beta");
    EXPECT_EQ(Number->GetLookUpText(), "b");
    EXPECT_EQ(Number->GetLookUpId(), 20);
    Number->Value = 99;
    EXPECT_EQ(Number->GetLookUpCaption(), "");
    EXPECT_EQ(Number->GetLookUpText(), "");
    EXPECT_EQ(Number->GetLookUpId(), EmptyInt);
    Number->SetLookUp(nullptr);
    Number->Value = 20;
    EXPECT_EQ(Number->GetLookUpIndex(), -1);
    // Look-up fields keep a position or id mode.
    TLookUpTextsKindField l(Root.get());
    l.SetValueMode(vmItemIndex);
    l.SetValueMode(vmDefault);
    EXPECT_EQ(l.GetValueMode(), vmItemIndex);
}

TEST_F(JwLookUpTexts, TextsNameTheirItemByTheReturnedText)
{
    struct Case {
        TReturnStr ReturnStr;
        const char* Text;
        int Index;
    } cases[] = {
        {rsCaption, "beta", 1}, {rsCaption, "Delta", -1}, {rsHint, "third", 2}, {rsHint, "none", -1},
        {rsIdStr, "c", 2},      {rsIdStr, "C", -1},       {rsId, "10", 0},      {rsNo, "40", -1},
    };
    for (const Case& c : cases) {
        Text->LookUpReturnStr = c.ReturnStr;
        Text->SetText(c.Text);
        EXPECT_EQ(Text->GetLookUpIndex(), c.Index) << c.ReturnStr << " " << c.Text;
    }
}

TEST_F(JwLookUpTexts, DisplayStylesShowTheItemsTexts)
{
    Number->SetValueMode(vmItemId);
    Number->Value = 20;
    struct Case {
        TDisplayStyle Style;
        const char* Display;
    } cases[] = {
        {dsCaption, "20"}, {dsCaptionGlyph, "20"}, {dsPicture, "Beta"}, {dsIdStr, "b"},
        {dsIdStrPicture, "b"}, {dsId, "20"}, {dsIdGlyph, "20"}, {dsGlyph, ""},
    };
    for (const Case& c : cases) {
        Number->SetDisplayStyle(c.Style);
        EXPECT_EQ(Number->GetDisplayText(), c.Display) << c.Style;
        EXPECT_EQ(Number->GetTabText(), c.Display) << c.Style;
        EXPECT_EQ(Number->GetTreeText(), c.Display) << c.Style;
    }
    // A field that does not show captions asked for a caption style answers the item's caption.
    Number->SetDisplayStyle(dsIdStr);
    std::string text = "kept";
    Number->GetStyleText(dsCaption, text);
    EXPECT_EQ(text, "Beta");
    Number->GetStyleText(dsGlyph, text);
    EXPECT_EQ(text, "Beta");
    Number->Value = 99;
    Number->SetDisplayStyle(dsId);
    EXPECT_EQ(Number->GetDisplayText(), "");
}

TEST_F(JwLookUpTexts, PicturesFromHandlerCatalogOrItem)
{
    Text->LookUpReturnStr = rsIdStr;
    Text->SetText("a");
    EXPECT_EQ(Text->GetGlyph(), &GlyphA);
    EXPECT_EQ(Text->GetGlyphId(), 10);
    Text->SetText("b");
    EXPECT_EQ(Text->GetGlyph(), nullptr);
    Text->SetText("z");
    EXPECT_EQ(Text->GetGlyphId(), -1);
    TLookUpTextsCat cat(nullptr);
    Text->SetCat(&cat);
    Text->SetText("P1");
    EXPECT_EQ(Text->GetGlyph(), &cat.Picture);
    EXPECT_EQ(Text->GetGlyphId(), 77);
    TBitmap own;
    Text->OnGetGlyph = [&](TCustomJwField*, bool onlyId, TBitmap*& glyph, int64_t& id, bool&) {
        glyph = &own;
        id = onlyId ? 5 : -7;
    };
    EXPECT_EQ(Text->GetGlyph(), &own);
    EXPECT_EQ(Text->GetGlyphId(), 5);
    // A handler that asks for the default leaves it to the catalog.
    Text->OnGetGlyph = [&](TCustomJwField*, bool, TBitmap*&, int64_t&, bool& useDefault) { useDefault = true; };
    EXPECT_EQ(Text->GetGlyph(), &cat.Picture);
    Text->SetCat(nullptr);
}

TEST_F(JwLookUpTexts, CatalogTreesAndCellAlignments)
{
    TCatLookUp catLookUp(nullptr);
    struct Case {
        TPullDownDisplayStyle Style;
        TCustomLookUp* LookUp;
        bool CatalogTree;
    } cases[] = {
        {pdsTreeList, nullptr, true},    {pdsTreeList, &catLookUp, true}, {pdsTreeList, LookUp, false},
        {pdsStandard, nullptr, false},   {pdsTreeListIfManyItems, &catLookUp, false},
    };
    for (const Case& c : cases) {
        Text->PullDownDisplayStyle = c.Style;
        Text->SetLookUp(c.LookUp);
        EXPECT_EQ(Text->UsesCatalogTree(), c.CatalogTree) << c.Style;
    }
    Text->PullDownDisplayStyle = pdsTreeList;
    TCat filled(nullptr);
    auto* item = new TSDCatItem();
    item->SetSymbol("filled");
    filled.AddItem(item, false);
    catLookUp.SetCat(&filled);
    Text->SetLookUp(&catLookUp);
    EXPECT_FALSE(Text->UsesCatalogTree());
    Text->SetLookUp(nullptr);
    const int cells[] = {0, 1, 2, 2};
    for (TAlignmentEx a : {0, 1, 2, 3}) {
        Text->SetAlignment(a);
        EXPECT_EQ(Text->GetFieldCellAlignment(), cells[a]) << a;
        EXPECT_EQ(Text->GetFieldHeaderAlignment(), 2);
    }
}

}  // namespace
