// The fitting base: sizes and the standard DN list, kinds, "KV=" symbols, number formats, the
// stored record and links.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "foundation/FGlyphs.h"
#include "catalog16/Dzt0.h"
#include "catalog16/DztFamilies.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/Utils16.h"

namespace {

class TDztTestItem : public TDKDzt {
public:
    uint16_t GetRegistrationCode() const override { return 9311; }
};

class TDztTestRegulator : public TDKRG0 {
public:
    uint16_t GetRegistrationCode() const override { return 9313; }
};

std::unique_ptr<TDztTestItem> DztMake(uint16_t kind, uint32_t mask, uint32_t flags = 0)
{
    auto item = std::make_unique<TDztTestItem>();
    item->TypeCode = kind;
    item->SizeMask = mask;
    item->FittingFlags = flags;
    return item;
}

// Stores the item and reads the record into a fresh one.
template <class T>
std::unique_ptr<T> DztReadBack(T& item)
{
    TObjectStream16 s;
    item.Store(s);
    s.SetPosition(0);
    auto back = std::make_unique<T>();
    back->Load(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    return back;
}

}  // namespace

TEST(DztSizes, FindDnIndexOnStandardSizesAndPipeSeries)
{
    struct TCase {
        uint32_t Mask;
        double Dn;
        bool Found;
        int Index;
    };
    const TCase cases[] = {
        {1u << 2, 0, true, 255},   {1u << 2, 20, true, 2},      {1u << 2, 20.4, true, 2}, {0, 20, false, 255},
        {1u << 3, 20, false, 255}, {1u << 18, 500, true, 18},   {0x7FFFF, 501, false, 255}, {0xFFFFFFFF, 600, false, 255},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Mask) + " " + std::to_string(c.Dn));
        auto item = DztMake(1, c.Mask);
        int index = -1;
        EXPECT_EQ(item->FindDnIndex(index, c.Dn), c.Found);
        EXPECT_EQ(index, c.Index);
        if (c.Dn != 0) { EXPECT_EQ(item->OffersDn(c.Dn), c.Found); }
    }
    EXPECT_EQ(v16::StandardDn(18), 500);
    EXPECT_EQ(v16::StandardDn(19), -32768);

    // An item of a pipe series: code 6 counts as 3 and uses the standard list; code 2 uses the
    // series' rows, which no holder answers yet.
    TObject series;
    auto item = DztMake(1, 1u << 2);
    item->PipeSeries = &series;
    item->InletConnection = 6;
    item->OutletConnection = 2;
    EXPECT_TRUE(item->UsesStandardDns());
    EXPECT_EQ(item->ConnectionKind(0), 3);
    EXPECT_EQ(item->RawConnectionKind(0), 6);
    EXPECT_EQ(item->InletDn(2), 20);
    EXPECT_EQ(item->OutletDn(2), -32768);
    EXPECT_FALSE(item->UsesStandardDnsAt(1));
    item->InletConnection = 2;
    int index = 0;
    EXPECT_FALSE(item->FindDnIndex(index, 20));
    EXPECT_EQ(index, 255);
    EXPECT_ANY_THROW(item->ConnectionKind(3));
}

// The index lookup answers as a search through the standard list would, for every DN around it
// and masks that offer all, some, the ends only or none of the sizes.
TEST(DztSizes, StandardSizeForAnswersAsASearchOfTheList)
{
    const auto searched = [](int dn, uint32_t mask) {
        for (int i = 0; i < v16::StandardDnCount; ++i)
            if (v16::StandardDns[i] == dn && (mask & (1u << i))) return i;
        return int(NoSize);
    };
    for (const uint32_t mask : {0x7FFFFu, 0x2AAAAu, (1u << 0) | (1u << 18), 0xFFFFFFFFu, 0u}) {
        auto item = DztMake(1, mask);
        for (int dn = -40; dn <= 640; ++dn) {
            SCOPED_TRACE(std::to_string(mask) + " DN " + std::to_string(dn));
            EXPECT_EQ(item->StandardSizeFor(dn), searched(dn, mask));
            if (dn != 0) { EXPECT_EQ(item->OffersDn(dn), searched(dn, mask) != NoSize); }
            EXPECT_EQ(v16::StandardDnIndex(dn), searched(dn, 0xFFFFFFFFu));
        }
        for (const int dn : {-32768, 32767, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
            EXPECT_EQ(item->StandardSizeFor(dn), NoSize) << dn;
    }
}

TEST(DztSizes, ConnectableNearestAndEffectiveSizes)
{
    EXPECT_EQ(DztMake(1, (1u << 3) | (1u << 5), 1u << 26)->ConnectableSizes(), 0x2Fu);
    EXPECT_EQ(DztMake(1, (1u << 3) | (1u << 5), 1u << 6)->ConnectableSizes(), 0xFFFFu);
    EXPECT_EQ(DztMake(1, (1u << 3) | (1u << 5))->ConnectableSizes(), 0x28u);
    EXPECT_EQ(TDztTestRegulator().ConnectableSizes(), 0xFFFFu);

    struct TNear {
        uint32_t Mask;
        int I, Expected;
    };
    for (const TNear c : {TNear{(1u << 2) | (1u << 7), 4, 2}, TNear{1u << 7, 4, 7}, TNear{1u << 16, 3, 255},
                          TNear{0, 4, 255}, TNear{1u << 0, 0, 0}}) {
        SCOPED_TRACE(c.Mask);
        EXPECT_EQ(DztMake(1, c.Mask)->NearestSize(c.I), c.Expected);
    }

    struct TEffective {
        uint16_t Kind;
        uint32_t Mask, Flags;
        int Mode, Expected;
    };
    const uint32_t mask = (1u << 4) | (1u << 6);
    for (const TEffective c : {TEffective{56, mask, 1u << 26, 0, 4}, TEffective{56, mask, 1u << 26, 1, 9},
                               TEffective{1, mask, 1u << 6, 0, 9}, TEffective{1, mask, (1u << 6) | 0x800, 0, 4},
                               TEffective{20, mask, (1u << 6) | 0x800, 0, 9}, TEffective{57, mask, 0, 0, 9},
                               TEffective{56, 0, 1u << 26, 0, 255}}) {
        SCOPED_TRACE(c.Kind);
        EXPECT_EQ(DztMake(c.Kind, c.Mask, c.Flags)->EffectiveSize(9, c.Mode), c.Expected);
    }
}

TEST(DztTexts, KindsKvSymbolsAndNumberFormats)
{
    struct TKind {
        int32_t Kind;
        const char* Name;
        const char* Glyph;
    };
    const TKind kinds[] = {
        {0, "Другие", "gl_Dzt"},
        {1, "Вентиль запорный", "gl_DztZawor"},
        {7, "Регулятор перепада давления ", "gl_DztRdP"},
        {84, "Вентиль, встроенный в отоп. прибор, однотрубная система, нижнее подключение", "gl_Dzt"},
        {85, "Другие", "gl_Dzt"},
        {106, "Арматура с устанавливаемым коэффициентом потока Kv", "gl_Dzt"},
        {181, "Распределитель двойной, подача сбоку", "gl_DztRozdz2Boczny"},
        {188, "Распределитель двойной, подача снизу, выходы вверху", "gl_DztRozdz2DolnyGora"},
        {184, "Другие", "gl_DztKompM"},
        {1500, "Другие", "gl_Dzt"},
        {65535, "Другие", "gl_Dzt"},
    };
    for (const TKind& k : kinds) {
        SCOPED_TRACE(k.Kind);
        EXPECT_EQ(FittingKindName(k.Kind), k.Name);
        EXPECT_EQ(FittingKindGlyphName(k.Kind), k.Glyph);
    }

    struct TKv {
        const char* Symbol;
        bool Ok;
        double Kv;
    };
    for (const TKv c : {TKv{"KV=2,5", true, 2.5}, TKv{"KV=2.5", true, 2.5}, TKv{"KV=?", false, EmptyReal},
                        TKv{"KV=", false, EmptyReal}, TKv{"KV=1e40", true, 1.7e38}, TKv{"kv=2", false, 7},
                        TKv{"XKV=2", false, 7}, TKv{"KV", false, 7}}) {
        SCOPED_TRACE(c.Symbol);
        double kv = 7;
        EXPECT_EQ(ParseKvSymbol(c.Symbol, kv), c.Ok);
        EXPECT_EQ(kv, c.Kv);
    }

    struct TFormat {
        int Width;
        double Value;
        const char* Text;
    };
    for (const TFormat f : {TFormat{7, EmptyReal, "       "}, TFormat{7, 1.5, "  1.500"}, TFormat{7, 123.456, " 123.46"},
                            TFormat{7, 12345.6, "  12346"}, TFormat{7, -5, " -5.000"}}) {
        SCOPED_TRACE(f.Value);
        EXPECT_EQ(FormatValue7(f.Value), f.Text);
    }
    for (const TFormat f : {TFormat{6, 12000, " 12000"}, TFormat{3, 12000, " 12000"}, TFormat{6, 2.5, "2.5   "},
                            TFormat{6, EmptyReal, "      "}, TFormat{6, -6665, "ab    "}, TFormat{8, 2.5, "2.5     "},
                            TFormat{2, 3, "3 "}, TFormat{6, 0, "0     "}, TFormat{6, 1234.5, "1234  "},
                            TFormat{6, 0.126, "0.13  "}, TFormat{6, 9000, "  9000"}}) {
        SCOPED_TRACE(f.Value);
        EXPECT_EQ(FormatSettingValue(f.Width, f.Value), f.Text);
    }
    EXPECT_EQ(FloatToStrFit(4, 2.5), "2.50");
    EXPECT_EQ(FloatToStrFit(4, 12345), "12345");
    EXPECT_EQ(FloatToStrFit(5, EmptyReal), "     ");
    EXPECT_DOUBLE_EQ(FloorToStep(0.37, 0.1), 0.3);
    EXPECT_DOUBLE_EQ(CeilToStep(0.31, 0.1), 0.4);
}

TEST(DztTexts, EveryKindShowsAPictureOfItsOwnName)
{
    const bool hadForm = FGlyphsRes != nullptr;
    CreateGlyphsResForm();
    std::vector<int32_t> kinds = {85, 105, 106, 181, 182, 183, 184, 188, 999, 1500, 65535};
    for (int32_t k = 0; k <= 84; ++k) kinds.push_back(k);
    for (const int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        const TBitmap* glyph = FittingKindGlyph(kind);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph, FGlyphsRes->Glyph(FittingKindGlyphName(kind)));
    }
    // The catalog's own kinds show the catalog's picture when it has one.
    const TBitmap* own = FGlyphsRes->Glyph("gl_DztFiltr");
    DztHolder.CatalogKindGlyph = [&](int32_t kind) { return kind == 1500 ? own : nullptr; };
    EXPECT_EQ(FittingKindGlyph(1500), own);
    EXPECT_EQ(FittingKindGlyph(1501), FGlyphsRes->Glyph("gl_Dzt"));
    EXPECT_EQ(FittingKindGlyph(19), own);
    EXPECT_NE(FittingKindGlyph(65535), own);
    DztHolder.CatalogKindGlyph = nullptr;
    if (!hadForm) FreeGlyphsResForm();
}

TEST(DztRecord, ReadsMarkersHeadCodesDescriptionsAndLinks)
{
    auto item = DztMake(15, 0x0F, 0x200);
    item->Symbol = "V1";
    item->Description = "#CU wide";
    item->Producer = "ABC";
    item->Visible = false;
    item->Text4 = "t4";
    item->SetLinkText(" ;B; C ;");
    item->HeadCode = 3;
    item->InletConnection = 1;
    item->OutletConnection = 6;
    item->CompanionSymbol = "K";
    auto back = DztReadBack(*item);
    EXPECT_EQ(back->Symbol, "V1");
    EXPECT_EQ(back->Description, "#CU wide");
    EXPECT_EQ(back->GetOptions(), 2);
    EXPECT_EQ(back->Producer, "ABC");
    EXPECT_FALSE(back->Visible);
    EXPECT_EQ(back->GetText4(), "t4");
    EXPECT_EQ(back->HeadCode, 1);
    EXPECT_EQ(back->GetHeadCode(), 1);
    EXPECT_EQ(back->SizeMask, 0x0Fu);
    EXPECT_EQ(back->GetFlags(), 0x200u);
    EXPECT_EQ(back->RawConnectionKind(2), 6);
    EXPECT_EQ(back->CompanionSymbol, "K");
    EXPECT_EQ(back->ChosenSize, 255);
    EXPECT_EQ(back->FixedSize, 255);
    EXPECT_EQ(back->LinkList, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(back->LinkListText(), "B, C");
    EXPECT_TRUE(back->InLinkList(" c "));
    EXPECT_FALSE(back->InLinkList("D"));
    // The first entry is blank: no link, the text stays.
    back->ResolveLinks(nullptr);
    EXPECT_EQ(back->Link, nullptr);
    EXPECT_EQ(back->LinkText(), " ;B; C ;");

    struct THead {
        uint16_t Kind;
        uint8_t Stored;
        int16_t Answer;
    };
    for (const THead h : {THead{15, 3, 1}, THead{1, 3, 3}, THead{15, 255, -32768}, THead{66, 0, 0}, THead{42, 9, 1}}) {
        SCOPED_TRACE(h.Kind);
        auto i = DztMake(h.Kind, 0);
        i->HeadCode = h.Stored;
        EXPECT_EQ(DztReadBack(*i)->GetHeadCode(), h.Answer);
    }
    struct TText {
        const char* Stored;
        const char* Read;
        const char* Producer;
        const char* ReadProducer;
    };
    for (const TText t : {TText{"-minus", " minus", "-PRODUCER12345", "PRODUCER123"}, TText{"~x", " x", "Abc", "Abc"}}) {
        SCOPED_TRACE(t.Stored);
        auto i = DztMake(1, 0);
        i->Description = t.Stored;
        i->Producer = t.Producer;
        auto b = DztReadBack(*i);
        EXPECT_EQ(b->Description, t.Read);
        EXPECT_EQ(b->Producer, t.ReadProducer);
        EXPECT_EQ(b->GetOptions(), 0);
    }

    std::string line;
    back->DescriptionLine(0, line);
    EXPECT_EQ(line, std::string(21, ' ') + "¦ V1" + std::string(10, ' ') + std::string(41, ' ') + "¦" + std::string(8, ' '));
    EXPECT_EQ(back->DescriptionLineCount(), 1);
    auto washer = DztMake(105, 0);
    washer->Symbol = "W";
    washer->DescriptionLine2(line);
    EXPECT_EQ(line, "Шайба       ¦         ");
    washer->DescriptionLine(0, line);
    EXPECT_EQ(line, "");
}

TEST(DztRecord, LinksResolveThroughTheHolderAndKeepMissingTargets)
{
    auto target = DztMake(1, 0);
    target->Symbol = "B";
    DztHolder.FindFitting = [&](const std::string& s) -> TDKDzt0* { return s == "B" ? target.get() : nullptr; };
    auto item = DztMake(1, 0);
    item->SetLinkText("B; C");
    auto linked = DztReadBack(*item);
    linked->ResolveLinks(nullptr);
    EXPECT_EQ(linked->Link, target.get());
    EXPECT_EQ(linked->LinkText(), "");
    item->SetLinkText("C;B");
    auto missing = DztReadBack(*item);
    missing->ResolveLinks(nullptr);
    missing->SetSecondLinkText("S");
    missing->ResolveSecondLink(nullptr);
    DztHolder.FindFitting = nullptr;
    EXPECT_EQ(missing->Link, nullptr);
    EXPECT_EQ(missing->SecondLinkText(), "");
    EXPECT_EQ(missing->FinalSecondLinkItem(), nullptr);
    // The resolved link goes back as its one symbol; a missing one keeps its text.
    EXPECT_EQ(DztReadBack(*linked)->LinkText(), "B");
    EXPECT_EQ(DztReadBack(*missing)->LinkText(), "C;B");
}

TEST(DztRecord, BaseLossesAndParts)
{
    auto item = DztMake(1, 0);
    EXPECT_DOUBLE_EQ(item->PressureLoss(0, 2000), 0.4);
    EXPECT_DOUBLE_EQ(item->PresetLoss(0, 1, 2000), 0);
    EXPECT_EQ(item->SizeLimit(0), EmptyReal);
    EXPECT_EQ(item->CreateData(true), item.get());
    TDKDzt0* member = nullptr;
    EXPECT_EQ(item->MemberForEnd(member, 1), 1);
    EXPECT_EQ(member, item.get());
    for (const uint16_t kind : {33, 39, 83, 84, 106}) EXPECT_FALSE(DztMake(kind, 0)->IsListedPart()) << kind;
    EXPECT_TRUE(DztMake(40, 0)->IsListedPart());
    EXPECT_FALSE(DztMake(1, 0, 1u << 30)->IsListedPart());
}
