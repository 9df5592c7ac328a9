#include <gtest/gtest.h>

#include <memory>

#include "datafw/DMSystem.h"
#include "datafw/LookUp.h"
#include "foundation/DatModel.h"
#include "foundation/LinesItem.h"
#include "platform/rtl/CodePages.h"

namespace {

// The standard CRC-32 of the code page 1250 bytes of a text.
uint32_t Crc32Of1250(const std::string& utf8)
{
    const std::string b = Utf8ToCodePage(utf8, TCodePage::Cp1250);
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : b) {
        crc ^= ch;
        for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

class TSymbolItem : public TLinesItem {
public:
    std::string Prod, Display, HintText;
    double Price = EmptyReal;
    int32_t Currency = EmptyInt;
    std::string GetProdSymbol() override { return Prod; }
    std::string GetD_DisplaySymbol() override { return Display; }
    std::string GetHint() override { return HintText.empty() ? TLinesItem::GetHint() : HintText; }
    double GetItemPrice() override { return Price; }
    int32_t GetPriceCurrency() override { return Currency; }
};

// An item that owns a data model, or answers an object that is none.
class TModelOwner : public TLinesItem {
public:
    std::unique_ptr<TObject> Model;
    TObject* GetDatModel() const override { return Model.get(); }
    void CreateDatModel() override { Model = std::make_unique<TModel>(); }
    void FreeDatModel() override { Model.reset(); }

    class TModel : public TCustomDatModel {
    public:
        std::string Symbol;
        bool InUse = false;
        bool IsEmpty() const override { return Symbol.empty(); }
        std::string GetProdSymbol() override { return Symbol; }
        void SetSymbol(const std::string& s) override { Symbol = s; }
        bool GetModelInUse() override { return InUse; }
        void SetModelInUse(bool on) override { InUse = on; }
    };
};

} // namespace

TEST(LinesItem, PlainItemAnswersNeutralDefaults)
{
    TLinesItem item;
    EXPECT_EQ(item.GetCaption(), "");
    EXPECT_EQ(item.GetHint(), "");
    EXPECT_EQ(item.GetDisplaySymbol(), "");
    EXPECT_EQ(item.GetProdSymbol(), "");
    EXPECT_EQ(item.GetLineCount(), 1);
    EXPECT_EQ(item.GetTreeLevel(), 0);
    EXPECT_TRUE(item.GetFVisible());
    EXPECT_TRUE(item.GetShowInDEzu());
    EXPECT_FALSE(item.GetDontShowInDEzu());
    EXPECT_TRUE(item.CanDelete());
    EXPECT_TRUE(item.CanModify());
    EXPECT_EQ(item.GetTyp(), EmptyInt);
    EXPECT_EQ(item.GetTypExt(), EmptyInt);
    EXPECT_EQ(item.GetItemPrice(), EmptyReal);
    EXPECT_EQ(item.GetMoveScaleIndex(), -1);
    EXPECT_EQ(item.GetSymbolHash(), static_cast<uint32_t>(EmptyInt));
    EXPECT_EQ(item.GetLinkedObject(), &item);
    EXPECT_EQ(item.GetRootItem(), &item);
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_EQ(item.GetItemPriceStr(), "");
    EXPECT_EQ(item.GetUnitText(), "szt.");
    const std::string unique = item.GetUniqueSymbol();
    EXPECT_EQ(unique.rfind("[\u00A4\u00A9\u00AE", 0), 0u);
    EXPECT_NE(unique.find(std::to_string(reinterpret_cast<uintptr_t>(&item))), std::string::npos);
}

TEST(LinesItem, SymbolsCaptionAndIdentity)
{
    const struct {
        const char* prod;
        const char* display;
        int32_t id;
        const char* shown;
        uint32_t identity;
    } cases[] = {
        {"AB1", "", 0, "AB1", Crc32Of1250("AB1")},
        {"AB1", "Вид", 0, "Вид", Crc32Of1250("Вид")},
        {"AB1", "", 7, "AB1", 7},
        {"AB1", "", EmptyInt, "AB1", Crc32Of1250("AB1")},
        {"", "", 0, "", static_cast<uint32_t>(EmptyInt)},
    };
    for (const auto& t : cases) {
        TSymbolItem item;
        item.Prod = t.prod;
        item.Display = t.display;
        item.Id = t.id;
        EXPECT_EQ(item.GetDisplaySymbol(), t.shown) << t.prod << "/" << t.display;
        EXPECT_EQ(item.GetCaption(), t.shown);
        EXPECT_EQ(static_cast<uint32_t>(item.GetIdentity()), t.identity) << t.prod << "/" << t.display;
    }
    TSymbolItem onlyDisplay;
    onlyDisplay.Display = "X9";
    EXPECT_EQ(onlyDisplay.GetSymbolHash(), Crc32Of1250("X9"));
}

TEST(LinesItem, NumberingAndHashIds)
{
    TLinesItem item;
    int32_t counter = 5;
    item.AssignHashId(counter);
    EXPECT_EQ(static_cast<uint32_t>(item.Id), Crc32Of1250(std::string("\x01") + "5"));
    EXPECT_EQ(counter, 6);
    item.AssignNumberId(counter);
    EXPECT_EQ(item.Id, 6);
    EXPECT_EQ(counter, 7);
    item.AssignObjectNumber(counter);  // the base keeps no object number
    EXPECT_EQ(counter, 7);
}

TEST(LinesItem, PriceTextAndPlainHint)
{
    TSymbolItem item;
    item.Price = 12.5;
    EXPECT_EQ(item.GetItemPriceStr(), "");  // no currency
    item.Currency = 1;
    EXPECT_EQ(item.GetItemPriceStr(), "12.50 PLN");
    item.HintText = "First line\r\nSecond line";
    EXPECT_EQ(item.GetPlainHint(), "First line");
    item.HintText = "One\nTwo";
    EXPECT_EQ(item.GetPlainHint(), "One");
}

TEST(LinesItem, DataModelOperations)
{
    TModelOwner owner;
    EXPECT_FALSE(owner.GetModelInUse());
    EXPECT_EQ(owner.GetModelSymbol(), "");
    owner.SetModelInUse(true);
    ASSERT_TRUE(owner.HasDatModel());
    EXPECT_TRUE(owner.GetModelInUse());
    EXPECT_TRUE(owner.IsEmpty());
    owner.SetModelSymbol("M1");
    EXPECT_EQ(owner.GetModelSymbol(), "M1");
    EXPECT_FALSE(owner.IsEmpty());
    owner.SetModelInUse(false);
    EXPECT_TRUE(owner.HasDatModel());  // the model stays
    EXPECT_FALSE(owner.GetModelInUse());
    owner.SetHasDatModel(false);
    EXPECT_FALSE(owner.HasDatModel());

    owner.Model = std::make_unique<TLinesItem>();  // not a data model
    EXPECT_THROW(owner.IsEmpty(), EInvalidCast);
    EXPECT_THROW(owner.GetModelSymbol(), EInvalidCast);
}

TEST(LinesItem, RootChainFollowsLinkedItems)
{
    struct TLinked : TLinesItem {
        TObject* To = nullptr;
        int Notified = 0;
        TObject* GetLinkedObject() override { return To ? To : this; }
        void NotifyRootChanged() override
        {
            ++Notified;
            TLinesItem::NotifyRootChanged();
        }
    };
    TLinked root, middle, leaf;
    middle.To = &root;
    leaf.To = &middle;
    bool flag = false;
    TIntPair pair{5, 5};
    EXPECT_TRUE(leaf.GetRootInfo(flag, pair));
    EXPECT_TRUE(flag);
    EXPECT_EQ(pair, (TIntPair{0, 0}));
    EXPECT_TRUE(leaf.HasRoot());
    EXPECT_TRUE(leaf.IsOwnerOk());
    leaf.Changed();
    EXPECT_EQ(root.Notified, 1);

    TObject stranger;
    TLinked loose;
    loose.To = &stranger;
    EXPECT_FALSE(loose.HasRoot());

    int32_t line = 0;
    TObject* record = &stranger;
    TObject* item = nullptr;
    EXPECT_TRUE(root.FindLine(line, record, item));
    EXPECT_EQ(line, -1);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(item, &root);
    line = 3;
    EXPECT_FALSE(root.FindLine(line, record, item));
    EXPECT_EQ(line, 2);
}
