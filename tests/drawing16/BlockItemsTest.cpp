// Block catalog items and the cabinet groups that resize with their circuits.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tables/Katalog.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/PictureKatItems.h"
#include "model/SysGroupObject.h"
#include "model/Wizards.h"
#include "foundation/EmptyValues.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "drawing16/Materialy.h"
#include "model/MaterialySysGroups.h"
#include "model/Przew.h"

namespace {

std::unique_ptr<THvSysVectPictureKatItem> CabinetOf(const std::string& symbol, const std::string& sizes,
                                                      const std::string& numbers)
{
    auto item = std::make_unique<THvSysVectPictureKatItem>();
    item->SetSymbol(symbol);
    item->SetDescription("Cabinet " + symbol);
    item->SetSizesText(sizes);
    item->SetCatNumbersText(numbers);
    item->Producer = "PRD";
    return item;
}

// The item read back from its own record.
template <class T>
std::unique_ptr<T> ItemRoundTrip(T& item)
{
    TObjectStream16 s;
    item.Store(s);
    s.SetPosition(0);
    auto back = std::make_unique<T>();
    back->Load(s);
    EXPECT_EQ(s.Remaining(), 0);
    return back;
}

// A cabinet of one outlet: supply manifold at (1000, 1000), return manifold 30 below, a frame,
// and the two vertical lead pipes at the first outlet.
struct Cabinet {
    explicit Cabinet(bool mirrored = false)
    {
        supply = Manifold(1000, 0x0001);
        ret = Manifold(1030, 0x0002);
        auto frameLayer = std::make_unique<TLayer16>(nullptr);
        frameLayer->NameStr = "Frame";
        TLayer16* fl = frameLayer.get();
        picture.AddLayer(std::move(frameLayer));
        // A mirrored frame runs from its right edge, as mirroring leaves it.
        frame = mirrored ? new v16::TRectangleObject(1040, 980, 990, 1100) : new v16::TRectangleObject(990, 980, 1040, 1100);
        fl->AddObject(frame);
        // The lead pipes start on their manifold's outlet row.
        lead = new TPrzewodZ(1010, supply->Y + supply->ExtentDown, 1010, 1200);
        picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(lead);
        retLead = new TPrzewodP(1010, ret->Y + ret->ExtentDown, 1010, 1200);
        picture.TypedLayer(hvlayer::ReturnPipes)->AddObject(retLead);
        fitting = new TArmObject(1010, 1100);
        picture.TypedLayer(hvlayer::Fittings)->AddObject(fitting);
        lead->AttachObject(fitting);
        group = new v16::TSysGroupObject(std::vector<TGraphObject16*>{supply, ret, frame, lead, retLead, fitting});
        if (mirrored) group->Flags |= v16::gfMirroredCabinet16;
        picture.GroupsLayer->AddObject(group);
    }
    TRozdzielaczObject* Manifold(int32_t y, uint16_t flag)
    {
        auto* m = new TRozdzielaczObject(0, 1000, y);
        m->HalfWidth = 20;
        m->UpdateOutletCount();
        m->Flags |= flag;
        picture.TypedLayer(hvlayer::Fittings)->AddObject(m);
        return m;
    }
    std::vector<int32_t> OutletXs(const char* layerName) const
    {
        std::vector<int32_t> xs;
        TLayer16* layer = picture.TypedLayer(layerName);
        for (int32_t i = 0; i < layer->Count(); ++i) xs.push_back(layer->At(i)->X);
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    int32_t FittingCount() const
    {
        TLayer16* layer = picture.TypedLayer(hvlayer::Fittings);
        int32_t n = 0;
        for (int32_t i = 0; i < layer->Count(); ++i) n += layer->At(i)->ObjectKind == 52 ? 1 : 0;
        return n;
    }

    THvVectPicture picture{nullptr};
    TRozdzielaczObject* supply;
    TRozdzielaczObject* ret;
    v16::TRectangleObject* frame;
    TPrzewod* lead;
    TPrzewod* retLead;
    TArmObject* fitting;
    v16::TSysGroupObject* group;
};

// A keeper whose cabinets catalog holds the given items.
struct CabinetCatalog {
    CabinetCatalog()
    {
        saved = Vizards;
        Vizards = &keeper;
    }
    ~CabinetCatalog() { Vizards = saved; }
    void Add(std::unique_ptr<THvSysVectPictureKatItem> item) { keeper.Catalog(TVizards::CabinetsIndex)->Insert(item.release()); }
    TVizards keeper;
    TVizards* saved;
};

}  // namespace

TEST(CabinetItem, CircuitRangeAndVariantsFollowTheDigitsTheSizesEndIn)
{
    auto item = CabinetOf("S", "Size 2;Size 3;Size 12", "N2;N3;N12");
    EXPECT_TRUE(item->HasVariants());
    EXPECT_EQ(item->MinCircuits(), 2);
    EXPECT_EQ(item->MaxCircuits(), 12);
    EXPECT_EQ(item->SizeFor(3), "Size 3");
    EXPECT_EQ(item->CatNumberFor(12), "N12");
    EXPECT_EQ(item->SizeFor(7), "Size 2") << "no variant of 7 circuits: the first";

    struct Case {
        const char* sizes;
        const char* numbers;
        int32_t min, max;
        const char* catFor5;
    };
    const Case cases[] = {
        {"", "", 1, 1, ""},
        {"small;large", "A;B", 1, 1, "A"},   // no trailing digits anywhere
        {"x4", "A;B", 4, 4, "A;B"},          // one size: no variants, every number
        {"x2;x5", "A", 2, 5, ""},            // the variant's number is missing
        {"x99999999999;x3", "A;B", 1, 3, "A"},  // a run of digits too long to convert
    };
    for (const Case& c : cases) {
        auto i = CabinetOf("S", c.sizes, c.numbers);
        EXPECT_EQ(i->MinCircuits(), c.min) << c.sizes;
        EXPECT_EQ(i->MaxCircuits(), c.max) << c.sizes;
        EXPECT_EQ(i->CatNumberFor(5), c.catFor5) << c.sizes;
    }
    EXPECT_EQ(THvSysVectPictureKatItem::SizeValue("DN 20"), 20);
    EXPECT_EQ(THvSysVectPictureKatItem::SizeValue("DN"), EmptyInt);
}

TEST(CabinetItem, ListTextsSplitAtSemicolons)
{
    THvSysVectPictureKatItem item;
    const struct {
        const char* text;
        std::vector<std::string> entries;
        const char* back;
    } cases[] = {
        {"a;b;c", {"a", "b", "c"}, "a;b;c"},
        {"  a;;c ", {"a", "", "c"}, "a;;c"},
        {"a;b;", {"a", "b"}, "a;b"},
        {"", {}, ""},
        {"   ", {}, ""},
    };
    for (const auto& c : cases) {
        item.SetSizesText(c.text);
        EXPECT_EQ(item.Sizes, c.entries) << c.text;
        EXPECT_EQ(item.SizesText(), c.back) << c.text;
    }
}

TEST(CabinetItem, RecordKeepsTheListsAndTakesTheProducerMarkerOff)
{
    struct Case {
        const char* stored;
        const char* producer;
        bool visible, marker1, marker2, marker3;
    };
    const Case cases[] = {
        {"-ABC", "ABC", true, true, false, false},
        {"->ABC", ">ABC", true, true, false, false},  // only the first character counts
        {"~ABC", "ABC", true, false, true, false},
        {"^ABC", "ABC", true, false, false, true},
        {">ABC", "ABC", false, false, false, false},
        {"-ABCDEFGHIJKLMN", "ABCDEFGHIJK", true, true, false, false},  // 11 characters after the marker
        {"ABC", "ABC", true, false, false, false},
    };
    for (const Case& c : cases) {
        auto item = CabinetOf("SZ1", "R2;R3", "C2;C3");
        item->Producer = c.stored;
        item->PictureType = 3;
        item->InsertDX = -7;
        item->InsertDY = 12;
        auto back = ItemRoundTrip(*item);
        EXPECT_EQ(back->Producer, c.producer) << c.stored;
        EXPECT_EQ(back->Visible, c.visible) << c.stored;
        EXPECT_EQ(back->Marker1, c.marker1) << c.stored;
        EXPECT_EQ(back->Marker2, c.marker2) << c.stored;
        EXPECT_EQ(back->Marker3, c.marker3) << c.stored;
        EXPECT_EQ(back->GetSymbol(), "SZ1");
        EXPECT_EQ(back->SizesText(), "R2;R3");
        EXPECT_EQ(back->CatNumbersText(), "C2;C3");
        EXPECT_EQ(back->PictureType, 3);
        EXPECT_EQ(back->InsertDX, -7);
        EXPECT_EQ(back->InsertDY, 12);
    }
    THvSysVectPictureKatItem noType;
    noType.PictureType = 255;
    EXPECT_EQ(ItemRoundTrip(noType)->PictureType, 0) << "a cabinet without a type reads as type 0";
    THvSysVectPictureKatItem setter;
    setter.SetProducer("  PRODUCER-NAME-TOO-LONG");
    EXPECT_EQ(setter.GetProducer(), "PRODUCER-");
}

TEST(CabinetItem, PlaceholderTextsShowTheSymbolAndTheSizes)
{
    const auto withTexts = [](const std::string& sizes) {
        auto item = CabinetOf("SZ9", sizes, "");
        auto layer = std::make_unique<TLayer16>(nullptr);
        layer->NameStr = "Texts";
        for (const char* text : {"#symbol", "#SYMBOL", "#size", "#SIZE", "other"}) {
            auto* t = new v16::TTextObject(0, 0);
            t->SetText(text);
            layer->AddObject(t);
        }
        item->Picture->AddLayer(std::move(layer));
        auto back = ItemRoundTrip(*item);
        std::vector<std::string> texts;
        TLayer16* l = back->Picture->FindLayer("Texts");
        for (int32_t i = 0; l && i < l->Count(); ++i) {
            std::string t;
            l->At(i)->GetText(t);
            texts.push_back(t);
        }
        return texts;
    };
    EXPECT_EQ(withTexts("R2;R4"), (std::vector<std::string>{"SZ9", "SZ9", "#size", "R2;R4", "other"}));
    EXPECT_EQ(withTexts(""), (std::vector<std::string>{"SZ9", "SZ9", "#size", "---", "other"}));
}

TEST(PictureItem, OldProjectRecordsHaveNoInsertionOffsets)
{
    TVectPictureKatItem source;
    source.SetSymbol("B1");
    auto layer = std::make_unique<TLayer16>(nullptr);
    layer->NameStr = "L";
    layer->AddObject(new v16::TRectangleObject(0, 0, 100, 50));
    source.Picture->AddLayer(std::move(layer));

    TObjectStream16 s;
    s.WriteStr("B1");
    s.WriteStr("old block");
    const uint8_t reserved = 0, type = 7;
    s.WriteBuffer(&reserved, 1);
    s.WriteBuffer(&type, 1);
    source.Picture->Store(s);
    s.SetPosition(0);

    FileSignatureTable16* const savedTable = CurrentFileVersionTable16;
    const uint8_t savedIndex = ProjectFileTable16.VersionIndex;
    for (uint8_t version : {uint8_t(7), uint8_t(8)}) {
        s.SetPosition(0);
        ProjectFileTable16.VersionIndex = version;
        CurrentFileVersionTable16 = &ProjectFileTable16;
        TVectPictureKatItem read;
        read.InsertDX = 5;
        read.Load(s);
        EXPECT_EQ(read.GetDescription(), "old block");
        EXPECT_EQ(read.PictureType, 7);
        EXPECT_EQ(read.InsertDX, 0);
        EXPECT_EQ(read.InsertDY, 0);
        ASSERT_NE(read.Picture->FindLayer("L"), nullptr);
        EXPECT_EQ(read.Picture->FindLayer("L")->Count(), 1);
        EXPECT_EQ(s.Remaining(), 0);
    }
    ProjectFileTable16.VersionIndex = savedIndex;
    CurrentFileVersionTable16 = savedTable;
}

TEST(PictureItem, ACopyTakesTextsTypeAndPictureButNotTheOffsets)
{
    THvVectPictureKatItem source;
    source.SetSymbol("B2");
    source.SetDescription("two pipes");
    source.PictureType = 4;
    source.InsertDX = 9;
    source.HvPicture()->TypedLayer(hvlayer::SupplyPipes)->AddObject(new TPrzewodZ(0, 0, 0, 100));
    TVectPictureKatItem* copy = nullptr;
    source.CopyTo(copy);
    std::unique_ptr<TVectPictureKatItem> owned(copy);
    ASSERT_NE(dynamic_cast<THvVectPictureKatItem*>(copy), nullptr);
    EXPECT_EQ(copy->GetSymbol(), "B2");
    EXPECT_EQ(copy->GetDescription(), "two pipes");
    EXPECT_EQ(copy->PictureType, 4);
    EXPECT_EQ(copy->InsertDX, 0);
    auto* hv = static_cast<THvVectPictureKatItem*>(copy)->HvPicture();
    EXPECT_EQ(hv->TypedLayer(hvlayer::SupplyPipes)->Count(), 1);
    EXPECT_TRUE(hv->Selection.empty());
}

TEST(CabinetGroup, CircuitCountAddsAndRemovesOutletPipesWithTheirFittings)
{
    Cabinet c;
    EXPECT_EQ(c.group->CircuitCount(), 1);
    EXPECT_EQ(c.group->SupplyLeadPipe(), c.lead);
    EXPECT_EQ(c.group->ReturnLeadPipe(), c.retLead);
    c.group->SetCircuitCount(3);
    EXPECT_EQ(c.supply->OutletCount, 3);
    EXPECT_EQ(c.supply->Length(), 60);
    EXPECT_EQ(c.ret->OutletCount, 3);
    EXPECT_EQ(c.frame->DX, 90) << "the frame grows to the right by the manifold's growth";
    EXPECT_EQ(c.OutletXs(hvlayer::SupplyPipes), (std::vector<int32_t>{1010, 1030, 1050}));
    EXPECT_EQ(c.OutletXs(hvlayer::ReturnPipes), (std::vector<int32_t>{1010, 1030, 1050}));
    EXPECT_EQ(c.FittingCount(), 3) << "each new supply outlet gets a copy of the lead's fitting";
    EXPECT_EQ(c.picture.Selection.size(), 6u);
    EXPECT_EQ(c.picture.Dragged.size(), 6u);
    // The new outlet pipes start on their manifold's outlets.
    for (auto [manifold, layerName] : {std::pair{c.supply, hvlayer::SupplyPipes}, std::pair{c.ret, hvlayer::ReturnPipes}}) {
        TLayer16* layer = c.picture.TypedLayer(layerName);
        std::vector<int32_t> joined;
        for (int32_t i = 0; i < layer->Count(); ++i) {
            auto* pipe = static_cast<TPrzewod*>(layer->At(i));
            if (!pipe->StartNode) continue;
            EXPECT_EQ(pipe->StartNode->Y, manifold->Y + manifold->ExtentDown);
            EXPECT_NE(std::find(manifold->Outlets.begin(), manifold->Outlets.end(), pipe->StartNode), manifold->Outlets.end());
            joined.push_back(pipe->X);
        }
        std::sort(joined.begin(), joined.end());
        EXPECT_EQ(joined, (std::vector<int32_t>{1030, 1050}));
        EXPECT_EQ(manifold->Outlets.size(), 2u);
    }

    c.group->SetCircuitCount(1);
    // The outlets of the removed pipes went with them.
    EXPECT_TRUE(c.supply->Outlets.empty());
    EXPECT_TRUE(c.ret->Outlets.empty());
    EXPECT_EQ(c.picture.ConnectorsLayer->Count(), 0);
    EXPECT_EQ(c.OutletXs(hvlayer::SupplyPipes), (std::vector<int32_t>{1010}));
    EXPECT_EQ(c.OutletXs(hvlayer::ReturnPipes), (std::vector<int32_t>{1010}));
    EXPECT_EQ(c.FittingCount(), 1);
    // The freed pipes and fittings left every list of the picture and the group.
    EXPECT_TRUE(c.picture.Selection.empty());
    EXPECT_TRUE(c.picture.Dragged.empty());
    EXPECT_EQ(c.group->Attached.size(), 6u);
    EXPECT_EQ(c.frame->DX, 50);
}

TEST(CabinetGroup, AnUnchangedCountStillTidiesTheOutletsAndAMirroredCabinetGrowsLeft)
{
    Cabinet c;
    auto* stray = new TPrzewodZ(2000, 1000, 2000, 1200);
    c.picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(stray);
    c.group->AddObject(stray);
    c.group->SetCircuitCount(1);
    EXPECT_EQ(c.OutletXs(hvlayer::SupplyPipes), (std::vector<int32_t>{1010}));

    Cabinet m(true);
    m.group->SetCircuitCount(3);
    EXPECT_EQ(m.supply->X, 960);
    EXPECT_EQ(m.ret->X, 960);
    EXPECT_EQ(m.frame->DX, -90) << "mirrored: the frame grows to the left";
    EXPECT_EQ(m.OutletXs(hvlayer::SupplyPipes), (std::vector<int32_t>{970, 990, 1010}));
}

TEST(CabinetGroup, TheCircuitHandleMovesTheManifoldsInWholePitches)
{
    Cabinet c;
    TUpdateRegion16 box;
    c.group->AddBounds(box);
    // One outlet and a drag to the left: nothing shrinks.
    c.group->MoveHandle(1, box.MaxX - 45, 1000, -45, 0);
    EXPECT_EQ(c.supply->Length(), 20);
    EXPECT_EQ(c.OutletXs(hvlayer::SupplyPipes), (std::vector<int32_t>{1010}));
    // Two and a quarter pitches to the right: two more outlets.
    c.group->MoveHandle(1, box.MaxX + 45, 1000, 45, 0);
    EXPECT_EQ(c.supply->OutletCount, 3);
    EXPECT_EQ(c.ret->OutletCount, 3);
    EXPECT_EQ(c.frame->DX, 90);
    EXPECT_EQ(c.OutletXs(hvlayer::SupplyPipes), (std::vector<int32_t>{1010, 1030, 1050}));
    EXPECT_GE(c.group->X + c.group->Width, 1080) << "the group's box follows its members";
}

TEST(CabinetGroup, TheFlipHandleMirrorsOnlyWhenDraggedPastTheOppositeSide)
{
    Cabinet c;
    TUpdateRegion16 box;
    c.group->AddBounds(box);
    c.group->MoveHandle(2, box.MinX + 5, 0, 0, 0);
    EXPECT_FALSE(c.group->IsMirrored());
    EXPECT_EQ(c.frame->X, 990);
    c.group->MoveHandle(2, box.MinX - 5, 0, 0, 0);
    EXPECT_TRUE(c.group->IsMirrored());
    EXPECT_NE(c.frame->X, 990);
    c.group->MoveHandle(2, box.MinX - 5, 0, 0, 0);
    EXPECT_TRUE(c.group->IsMirrored()) << "a mirrored cabinet flips back only past its right side";
}

TEST(CabinetGroup, FindsItsItemByTheSymbolAndListsItInTheBillOfMaterials)
{
    CabinetCatalog catalog;
    catalog.Add(CabinetOf("SZAF", "R 2;R 3;R 12", "C2;C3;C12"));
    Cabinet c;
    c.group->SetSymbol("  szaf ");
    EXPECT_EQ(c.group->Symbol, "SZAF");
    ASSERT_NE(c.group->GetKatItem(), nullptr);
    std::string description;
    c.group->GetDescription(description);
    EXPECT_EQ(description, "SZAF Cabinet SZAF");
    c.group->SetCircuitCount(1);
    EXPECT_EQ(c.group->CircuitCount(), 2) << "clamped to the item's smallest variant";
    c.group->SetCircuitCount(40);
    EXPECT_EQ(c.group->CircuitCount(), 12);
    c.group->SetCircuitCount(3);

    Cabinet unknown;
    unknown.group->SetSymbol("NONE");
    unknown.group->SetCircuitCount(40);
    EXPECT_EQ(unknown.group->CircuitCount(), 26) << "without an item the manifold's own limit holds";
    unknown.group->GetDescription(description);
    EXPECT_EQ(description, LoadResStr16(52049));

    TMaterialy bill;
    AddSysGroups(bill, c.picture);
    AddSysGroups(bill, unknown.picture);
    ASSERT_EQ(bill.Lines.size(), 1u);
    EXPECT_EQ(bill.Lines[0], (TMaterialy::TMaterialLine{"SZAF", "Cabinet SZAF", "C3", "R 3", "PRD"}));
}

TEST(CabinetGroup, ItsTextsDoNotTellThePictureTheyAreSelected)
{
    Cabinet c;
    TLayer16* layer = c.frame->Layer;
    auto* loose = new v16::TTextObject(1000, 900);
    auto* grouped = new v16::TTextObject(1000, 910);
    auto* symbolText = new v16::TTextObject(1000, 920);
    for (v16::TTextObject* t : {loose, grouped, symbolText}) layer->AddObject(t);
    c.picture.GroupsLayer->AddObject(new v16::TGroupObject(std::vector<TGraphObject16*>{grouped}));
    c.group->AddObject(symbolText);
    ASSERT_EQ(symbolText->Group, c.group);
    std::vector<TGraphObject16*> told;
    c.picture.OnObjectSelChange = [&](TObject*, TGraphObject16* o, bool) { told.push_back(o); };
    for (v16::TTextObject* t : {loose, grouped, symbolText}) t->OnSelect();
    EXPECT_EQ(told, (std::vector<TGraphObject16*>{loose, grouped})) << "only the cabinet keeps its texts' selection";
    c.picture.OnObjectSelChange = nullptr;
}

TEST(CabinetGroup, ACopyKeepsTheSymbolAndMarksItsOutletPipes)
{
    Cabinet c;
    c.group->SetSymbol("X1");
    TGraphObject16* copy = nullptr;
    c.group->CopyTo(nullptr, nullptr, copy);
    std::unique_ptr<TGraphObject16> owned(copy);
    auto* group = dynamic_cast<v16::TSysGroupObject*>(copy);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Symbol, "X1");
    int marked = 0;
    for (TGraphObject16* m : group->Attached)
        if (dynamic_cast<TPrzewod*>(m)) marked += (m->Flags & 0x1000) ? 1 : 0;
    EXPECT_EQ(marked, 2);
    for (TGraphObject16* m : std::vector<TGraphObject16*>(group->Attached)) delete m;
}
