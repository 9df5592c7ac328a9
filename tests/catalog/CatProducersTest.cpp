// Producer items: the record of the producers file, the catalog record with the producers
// record's stored values, the invoice fall-backs and the search in the address fields.
#include <gtest/gtest.h>

#include <memory>

#include "datafw/DMSystem.h"
#include "catalog/CatProducers.h"
#include "catalog/DMCatProducers.h"
#include "common/TestUtil.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"

namespace {

struct TProdRecord16 {
    uint16_t Typ;
    std::string Mark, Phone, Fax, Address;
};

std::unique_ptr<TCatProdItem> ProdRead16(const TProdRecord16& R)
{
    TObjectStream s;
    s.WriteWord(static_cast<uint16_t>(TCatProdItem::GetRegistrationCode()));
    s.WriteWord(R.Typ);
    s.WriteStr("ACME");
    s.WriteStr("Acme pumps");
    s.WriteStr(R.Mark);
    s.WriteStr(R.Phone);
    s.WriteStr(R.Fax);
    s.WriteStr(R.Address);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> obj = s.Get16();
    auto* item = dynamic_cast<TCatProdItem*>(obj.get());
    EXPECT_NE(item, nullptr);
    obj.release();
    return std::unique_ptr<TCatProdItem>(item);
}

// The three texts after the mark in a 16-bit record written by the item.
std::vector<std::string> ProdWrite16Tail(TCatProdItem& Item)
{
    TObjectStream s;
    Item.Store16(s);
    s.SetPosition(0);
    s.ReadWord();
    for (int i = 0; i < 2; ++i) s.ReadStr();
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) texts.push_back(s.ReadStr());
    return texts;
}

}  // namespace

TEST(CatProducers, OlderRecordsSplitTheirBarredTexts)
{
    struct Case {
        const char* Label;
        TProdRecord16 Record;
        const char *Phone, *WWW, *Fax, *Email, *Address, *PostCode, *Locality;
    } cases[] = {
        {"all parts", {2, "", "22 111|www.acme.pl", "22 112|biuro@acme.pl", "Polna 1|00-950|Warszawa"},
         "22 111", "www.acme.pl", "22 112", "biuro@acme.pl", "Polna 1", "00-950", "Warszawa"},
        {"no bars", {1, "", "22 111", "22 112", "Polna 1"}, "22 111", "", "22 112", "", "Polna 1", "", ""},
        {"post code without locality", {1, "", " 5 |", "|x@y", " Polna 1 | 00-950 "}, "5", "", "", "x@y", "Polna 1",
         "00-950", ""},
        {"only the first bar splits", {1, "", "1|2|3", "", "A|B|C|D"}, "1", "2|3", "", "", "A", "B", "C|D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        auto item = ProdRead16(c.Record);
        EXPECT_EQ(item->GetTyp(), 1) << "every stored type reads as a producer";
        EXPECT_EQ(item->GetSymbol(), "ACME");
        EXPECT_EQ(item->GetDescription(), "Acme pumps");
        EXPECT_EQ(item->GetProducer(), "ACME") << "a producer is its own producer";
        EXPECT_EQ(item->GetPhone(), c.Phone);
        EXPECT_EQ(item->GetWWW(), c.WWW);
        EXPECT_EQ(item->GetFax(), c.Fax);
        EXPECT_EQ(item->GetEmail(), c.Email);
        EXPECT_EQ(item->GetAddress(), c.Address);
        EXPECT_EQ(item->GetPostCode(), c.PostCode);
        EXPECT_EQ(item->GetLocality(), c.Locality);
        EXPECT_EQ(item->GetRecordPos(), 0);
    }
}

TEST(CatProducers, AnAddressWithoutBarKeepsPostCodeAndLocality)
{
    TCatProdItem item;
    item.SetD_PostCode("00-950");
    item.SetD_Locality("Warszawa");
    TObjectStream s;
    s.WriteWord(1);
    s.WriteStr("B");
    s.WriteStr("");
    s.WriteStr("");
    s.WriteStr("");
    s.WriteStr("");
    s.WriteStr("Nowa 2");
    s.SetPosition(0);
    TCatProdItem read(s, TLoad16{});
    EXPECT_EQ(read.GetAddress(), "Nowa 2");
    EXPECT_EQ(read.GetPostCode(), "");
    EXPECT_EQ(read.GetLocality(), "");
}

TEST(CatProducers, MarksOfTheOlderRecordSetAndWriteTheFlags)
{
    struct Case {
        const char* Mark;
        bool Visible, NotUpdated, NeedOrder, Recommended;
    } cases[] = {
        {"", true, false, false, false},      {">", false, false, false, false}, {"-", true, true, false, false},
        {"~", true, false, true, false},      {"^", true, false, false, true},   {">rest", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mark);
        auto item = ProdRead16({1, c.Mark, "", "", ""});
        EXPECT_EQ(item->GetVisible(), c.Visible);
        EXPECT_EQ(item->GetNotUpdated(), c.NotUpdated);
        EXPECT_EQ(item->GetNeedOrder(), c.NeedOrder);
        EXPECT_EQ(item->GetRecommended(), c.Recommended);
        const std::string written = ProdWrite16Tail(*item)[0];
        EXPECT_EQ(written, std::string(c.Mark).substr(0, 1));
    }
    // A hidden producer writes ">" whatever else is set.
    TCatProdItem item;
    item.SetVisible(false);
    item.SetNotUpdated(true);
    EXPECT_EQ(ProdWrite16Tail(item)[0], ">");
}

TEST(CatProducers, OlderRecordsWriteBarsOnlyForTextsThatFollow)
{
    TCatProdItem item;
    item.SetD_Phone("22 111");
    item.SetD_Fax("22 112");
    item.SetD_Address("Polna 1");
    item.SetD_PostCode("00-950");
    item.SetD_Locality("Warszawa");
    EXPECT_EQ(ProdWrite16Tail(item), (std::vector<std::string>{"", "22 111", "22 112", "Polna 1|00-950|Warszawa"}));
    item.SetD_WWW("www.acme.pl");
    item.SetD_Email("biuro@acme.pl");
    const std::vector<std::string> tail = ProdWrite16Tail(item);
    EXPECT_EQ(tail[1], "22 111|www.acme.pl");
    EXPECT_EQ(tail[2], "22 112|biuro@acme.pl");
    // Read back, the record gives the same item.
    auto back = ProdRead16({1, tail[0], tail[1], tail[2], tail[3]});
    EXPECT_EQ(back->GetWWW(), "www.acme.pl");
    EXPECT_EQ(back->GetEmail(), "biuro@acme.pl");
    EXPECT_EQ(back->GetLocality(), "Warszawa");
}

TEST(CatProducers, InvoiceDataFallsBackToTheDescriptionAndTheAddress)
{
    TCatProdItem item;
    item.SetDescription("Acme pumps");
    item.SetD_Address("Polna 1");
    item.SetD_PostCode("00-950");
    item.SetD_Locality("Warszawa");
    item.SetD_Country(1);
    EXPECT_EQ(item.GetTyp(), 1);
    EXPECT_EQ(item.GetD_InvCountry(), EmptyInt);
    EXPECT_EQ(item.GetInvName(), "Acme pumps");
    EXPECT_EQ(item.GetInvAddress(), "Polna 1");
    EXPECT_EQ(item.GetInvPostCode(), "00-950");
    EXPECT_EQ(item.GetInvLocality(), "Warszawa");
    EXPECT_EQ(item.GetInvCountry(), 1);
    EXPECT_EQ(item.GetInvPerson(), "");
    item.SetD_InvName(" Acme S.A. ");
    item.SetD_InvAddress("Leśna 5");
    item.SetD_InvCountry(2);
    EXPECT_EQ(item.GetInvName(), "Acme S.A.") << "setters trim";
    EXPECT_EQ(item.GetInvAddress(), "Leśna 5");
    EXPECT_EQ(item.GetInvPostCode(), "00-950");
    EXPECT_EQ(item.GetInvCountry(), 2);
}

TEST(CatProducers, SearchLooksInTheAddressFieldsTheirBitsSelect)
{
    TCatProdItem item;
    item.SetSymbol("ACME");
    item.SetD_Address("Polna 1");
    item.SetD_Phone("22 111");
    item.SetD_SkypePhone("acme.skype");
    item.SetD_WWW("www.acme.pl");
    item.SetD_Country(2);
    struct Case {
        const char* Text;
        int Bit;
        bool Found;
    } cases[] = {
        {"POLNA", 30, true},      {"POLNA", 31, false}, {"22 111", 31, true},     {"ACME.SKYPE", 39, true},
        {"WWW.ACME", 33, true},   {"WWW.ACME", 34, false}, {"ГЕРМАНИЯ", 36, true}, {"ПОЛЬША", 36, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " bit " + std::to_string(c.Bit));
        EXPECT_EQ(item.MatchesText(c.Text, 0, uint64_t{1} << c.Bit), c.Found);
    }
    // A country id the look-up does not know matches no caption.
    item.SetD_Country(999);
    EXPECT_FALSE(item.MatchesText("ГЕРМАНИЯ", 0, uint64_t{1} << 36));
}

TEST(CatProducers, CatalogRecordsCarryTheStoredFieldsOfTheProducersRecord)
{
    TDM_CatProducers module;
    TGlobalOverride<TDM_CatProducers> current(DM_CatProducers, &module);
    TCatProdItem item;
    item.SetSymbol("ACME");
    item.SetDescription("Acme pumps");
    item.SetD_Phone("22 111");
    item.SetD_InvNIP("123-45");
    item.SetD_Country(3);
    item.Activities = 5;
    TObjectStream s;
    s.Put(item);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> obj = s.Get();
    auto* back = dynamic_cast<TCatProdItem*>(obj.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSymbol(), "ACME");
    EXPECT_EQ(back->GetPhone(), "22 111");
    EXPECT_EQ(back->GetInvNIP(), "123-45");
    EXPECT_EQ(back->GetD_Country(), 3);
    EXPECT_EQ(back->Activities, 5);

    // Without the module the values are skipped and the stream stays in step.
    DM_CatProducers = nullptr;
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> bare = s.Get();
    auto* skipped = dynamic_cast<TCatProdItem*>(bare.get());
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(skipped->GetSymbol(), "ACME");
    EXPECT_EQ(skipped->GetPhone(), "");
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(CatProducers, ADateThatIsNoDateStoresZero)
{
    TCatProdItem item;
    item.SetLastUpdateDateStr("not a date");
    EXPECT_EQ(item.LastUpdateDate, 0);
}
