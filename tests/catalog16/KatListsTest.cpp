// The older catalog list controls: the items list, the producers box and the kinds box, chained.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/FGlyphs.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DKRur.h"
#include "tables/Kat0.h"
#include "catalog16/KatLists16.h"
#include "common/TestUtil.h"
#include "foundation/IntSets.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

namespace {

class KatListTestItem : public TSOPKatItem {
public:
    KatListTestItem(uint16_t kind, const std::string& symbol, const std::string& producer,
                    const std::string& description = {})
    {
        TypeCode = kind;
        FSymbol = symbol;
        FProducer = producer;
        FDescription = description;
    }
    uint16_t GetRegistrationCode() const override { return 0; }
    std::string GetTypeName() const override { return "kind " + std::to_string(TypeCode); }
};

KatListTestItem* KatListAdd(TKat0& cat, uint16_t kind, const std::string& symbol, const std::string& producer,
                            const std::string& description = {})
{
    auto* item = new KatListTestItem(kind, symbol, producer, description);
    cat.Insert(item);
    return item;
}

std::vector<std::string> KatListLines(const TStrings& items)
{
    std::vector<std::string> lines;
    for (int i = 0; i < items.Count(); ++i) lines.push_back(items[i]);
    return lines;
}

// Three kinds, two producers, a hidden item and a replacement entry; a linked catalog of two.
struct KatListFixture {
    KatListFixture()
    {
        KatListAdd(own, 1, "V1", "Alpha", "valve one");
        KatListAdd(own, 1, "V2", "", "valve two");
        KatListAdd(own, 2, "R1", "Beta", "regulator");
        KatListAdd(own, 3, "H1", "Alpha")->Visible = false;
        KatListAdd(own, 255, "OLD", "V1")->Visible = false;  // as replacement entries are
        KatListAdd(linked, 2, "L1", "Gamma");
        KatListAdd(linked, 3, "L2", "");
        own.Chained = &linked;
    }
    TKat0 own{10, 0, nullptr};
    TKat0 linked{10, 0, nullptr};
};

template <class T>
T* KatListMake(TWinControl* parent, int top, int height)
{
    auto* c = new T(parent);
    c->SetBoundsRect(Rect(0, top, 200, top + height));
    c->SetParent(parent);
    return c;
}

}  // namespace

TEST(KatItemsList, ListsOwnThenLinkedItemsByProducerFilter)
{
    KatListFixture f;
    TForm form(nullptr);
    auto* list = KatListMake<TKatItemsLB16>(&form, 0, 120);
    list->SetCatalog(&f.own);
    int refills = 0;
    list->OnListUpdateEnd = [&](TObject*) { ++refills; };
    list->Refill();
    EXPECT_EQ(KatListLines(*list->Items), (std::vector<std::string>{"V1", "V2", "R1", "L1", "L2"}))
        << "hidden items and replacement entries are left out, the linked ones come after";
    EXPECT_EQ(refills, 1);

    const struct {
        const char* filter;
        std::vector<std::string> lines;
    } cases[] = {
        {"Другие", {"V2", "L2"}},  // items without a producer
        {"Alpha", {"V1"}},         // the hidden item of Alpha stays out
        {"Gamma", {"L1"}},
        {"Nobody", {}},
        {"Все", {"V1", "V2", "R1", "L1", "L2"}},
    };
    for (const auto& c : cases) {
        list->SetProducerFilter(c.filter);
        EXPECT_EQ(KatListLines(*list->Items), c.lines) << c.filter;
    }
}

TEST(KatItemsList, DetailsFollowTheClickedLineAndAnEmptyListEmptiesThem)
{
    KatListFixture f;
    TForm form(nullptr);
    form.SetClientSize(200, 200);
    auto* list = KatListMake<TKatItemsLB16>(&form, 0, 120);
    auto* memo = KatListMake<TMemo>(&form, 130, 40);
    auto* producer = KatListMake<TEdit>(&form, 175, 20);
    list->SetMemoOpis(memo);
    list->SetEditProducent(producer);
    list->SetCatalog(&f.own);
    form.Show();
    list->Refill();
    EXPECT_EQ(list->GetItemIndex(), 0) << "a refill selects line 0";
    EXPECT_EQ(memo->GetText(), "valve one");
    EXPECT_EQ(producer->GetText(), "Alpha");

    SendMouseEvent(list, WM_LBUTTONDOWN, {20, 2 * 18 + 5}, ssLeft);
    SendMouseEvent(list, WM_LBUTTONUP, {20, 2 * 18 + 5}, 0);
    EXPECT_EQ(list->GetItemIndex(), 2);
    EXPECT_EQ(memo->GetText(), "regulator");
    EXPECT_EQ(producer->GetText(), "Beta");

    list->SetProducerFilter("Nobody");
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(memo->GetText(), "");
    EXPECT_EQ(producer->GetText(), "");

    delete memo;
    list->SetProducerFilter("Все");
    EXPECT_EQ(producer->GetText(), "Alpha") << "a removed memo is forgotten";
}

TEST(KatListsChain, KindChoiceRestrictsProducersAndItemsAndAllRestoresTheAllowedKinds)
{
    KatListFixture f;
    TForm form(nullptr);
    form.SetClientSize(200, 300);
    auto* kinds = KatListMake<TTypyUrzCB16>(&form, 0, 21);
    auto* producers = KatListMake<TProducCB16>(&form, 30, 21);
    auto* list = KatListMake<TKatItemsLB16>(&form, 60, 200);
    kinds->SetProducCB(producers);
    producers->SetKatItemsLB(list);
    TIntSet allowed;
    allowed.Include(1);
    allowed.Include(2);
    kinds->SetCatalogOnly(&f.own);
    kinds->SetKindSet(&allowed);
    form.Show();

    EXPECT_EQ(KatListLines(*kinds->Items), (std::vector<std::string>{"Все", "kind 1", "kind 2"}))
        << "kind 3 is not allowed";
    EXPECT_EQ(KatListLines(*producers->Items), (std::vector<std::string>{"Все", "Другие", "Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(KatListLines(*list->Items), (std::vector<std::string>{"V1", "V2", "R1", "L1"}));

    kinds->SetFocus();
    SendKeyEvent(kinds, VK_DOWN);
    ASSERT_EQ(kinds->GetItemIndex(), 1);
    EXPECT_EQ(KatListLines(*producers->Items), (std::vector<std::string>{"Все", "Другие", "Alpha"}));
    EXPECT_EQ(KatListLines(*list->Items), (std::vector<std::string>{"V1", "V2"}));

    producers->SetFocus();
    SendKeyEvent(producers, VK_DOWN);
    ASSERT_EQ(producers->GetItemIndex(), 1);
    EXPECT_EQ(KatListLines(*list->Items), (std::vector<std::string>{"V2"})) << "Другие: without producer";

    kinds->SetFocus();
    SendKeyEvent(kinds, VK_UP);
    ASSERT_EQ(kinds->GetItemIndex(), 0);
    EXPECT_EQ(KatListLines(*producers->Items), (std::vector<std::string>{"Все", "Другие", "Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(KatListLines(*list->Items), (std::vector<std::string>{"V1", "V2", "R1", "L1"}))
        << "Все gives back the allowed kinds, not every kind";

    kinds->SetKindSet(nullptr);
    EXPECT_EQ(KatListLines(*kinds->Items), (std::vector<std::string>{"Все", "kind 1", "kind 2", "kind 3"}));
    EXPECT_EQ(KatListLines(*list->Items), (std::vector<std::string>{"V1", "V2", "R1", "L1", "L2"}));
}

TEST(KatItemsList, MarkedItemsPaintTheirColours)
{
    TKat0 cat(10, 0, nullptr);
    KatListAdd(cat, 1, "A", "P");
    KatListAdd(cat, 1, "B", "P")->Marker1 = true;
    KatListAdd(cat, 1, "C", "P")->Marker2 = true;
    KatListAdd(cat, 1, "D", "P")->Marker3 = true;
    TForm form(nullptr);
    form.SetClientSize(200, 100);
    auto* list = KatListMake<TKatItemsLB16>(&form, 0, 100);
    list->SetCatalog(&cat);
    list->Refill();
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("KatItemsLB16.png"));
    const struct {
        int line;
        int32_t colour;
    } cases[] = {{1, RGB(255, 130, 130)}, {2, RGB(255, 170, 255)}, {3, RGB(149, 236, 155)}};
    for (const auto& c : cases)
        EXPECT_GT(CountColor(shot, Rect(0, c.line * 18, 200, c.line * 18 + 18), c.colour), 100) << c.line;
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 200, 18), RGB(255, 130, 130)), 0) << "the selected line keeps its highlight";
}

TEST(KatItemsList, LinesCarryTheGlyphOfTheirItemsKind)
{
    TKat0 cat(10, 0, nullptr);
    const struct {
        const char* symbol;
        uint16_t kind;
        const char* glyph;
    } cases[] = {{"A_STEEL", 1, "gl_RuryStal"}, {"B_PEX", 2, "gl_RuryPlast"}, {"C_COPPER", 3, "gl_RuryMiedz"},
                 {"D_OTHER", 7, "gl_RuryPlast"}};
    for (const auto& c : cases) {
        auto* pipe = new TDKRur;
        pipe->TypeCode = c.kind;
        pipe->SetSymbol(c.symbol);
        cat.Insert(pipe);
    }
    auto* floor = new TDKGrzPodl;
    floor->SetSymbol("E_FLOOR");
    cat.Insert(floor);
    TForm form(nullptr);
    auto* list = KatListMake<TKatItemsLB16>(&form, 0, 100);
    list->SetCatalog(&cat);
    list->Refill();
    std::vector<std::string> glyphs;
    for (const auto& c : cases) glyphs.push_back(c.glyph);
    glyphs.push_back("GL_GrzPodl");
    ASSERT_EQ(list->Items->Count(), static_cast<int>(glyphs.size()));
    for (size_t line = 0; line < glyphs.size(); ++line) {
        const TBitmap* glyph = GlyphsResGlyph(glyphs[line]);
        ASSERT_NE(glyph, nullptr) << glyphs[line];
        const auto* item = static_cast<TKatItem*>(list->Items->Objects(static_cast<int>(line)));
        EXPECT_EQ(item->GetBitmap(), glyph) << glyphs[line];
    }
    // Each line shows its glyph left of the text.
    form.SetClientSize(200, 100);
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("KatItemsLB16-glyphs.png"));
    const int rowHeight = list->GetItemHeight();
    for (size_t line = 0; line < glyphs.size(); ++line) {
        const TBitmap* glyph = GlyphsResGlyph(glyphs[line]);
        const int top = static_cast<int>(line) * rowHeight;
        // Every pixel of the glyph's middle colour is in the row (the row may add more of it).
        const TColor middle = glyph->GetPixel(8, 8);
        const int inGlyph = CountColor(*glyph, Rect(0, 0, glyph->GetWidth(), glyph->GetHeight()), middle);
        EXPECT_GE(CountColor(shot, Rect(0, top, 20, top + rowHeight), middle), inGlyph) << glyphs[line];
    }
}
