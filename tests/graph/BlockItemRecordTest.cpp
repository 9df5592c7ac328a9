// The block item's stored record in each file version, its mirrored variants and usage, and
// the system blocks the build makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "graph/BlockObjects.h"
#include "graph/DMGraph.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/VectPicture.h"
#include "catalog16/DaneKat.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

// An item whose picture holds a 40 x 20 rectangle right of its origin, two connection points
// stored out of order, an insertion point and a rotation grip.
std::unique_ptr<TCatBlockItem> SampleItem()
{
    auto item = std::make_unique<TCatBlockItem>(uint8_t{0});
    item->SetProdSymbol("ZAW");
    item->SetDescription("Zawor");
    item->SetProducer("Firma");
    TLayer* l = item->Picture->GetDefaultLayer();
    l->Add(new TRectangleObject(0, 0, 40, 20));
    auto* cp = new TRelativeConnectionPointObject(40, 10);
    cp->Order = 2;
    cp->RelatedClass = 2;
    l->Add(cp);
    auto* cp2 = new TRelativeConnectionPointObject(0, 10);
    cp2->Order = 1;
    l->Add(cp2);
    auto* ip = new TRelativeInsertionPointObject(20, 0);
    ip->Options = 0x41;
    l->Add(ip);
    l->Add(new TRelativeRotatePointObject(45, 0));
    item->ExtractPoints();
    return item;
}

std::unique_ptr<TCatBlockItem> RoundTrip(TCatBlockItem& Item, int32_t Index)
{
    TObjectStream s;
    s.VersionIndex = Index;
    s.Put(Item);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> read = s.Get();
    EXPECT_EQ(s.GetPosition(), s.GetSize()) << Index;
    auto* block = dynamic_cast<TCatBlockItem*>(read.get());
    if (!block) return nullptr;
    (void)read.release();
    return std::unique_ptr<TCatBlockItem>(block);
}

std::vector<TPoint> Places(const std::vector<TGraphObject*>& Points)
{
    std::vector<TPoint> out;
    for (TGraphObject* p : Points) out.push_back({p->X, p->Y});
    return out;
}

}  // namespace

TEST(BlockItemRecord, RoundTripInEveryWrittenLayout)
{
    struct Case {
        int32_t Index;
        bool KeepsFlagsAndProducer;
        bool KeepsDate;
    } cases[] = {{0, true, true}, {-1, true, false}, {-2, false, false}, {-3, false, false}};
    for (const Case& c : cases) {
        auto item = SampleItem();
        item->SetTyp(7);
        item->SetFlag(0x40000, true);
        item->LastUpdateDate = 45000.5;
        item->MeasureX = 120;
        item->MeasureY = -7;
        item->Flags = TCatBlockItem::bfSmoothRotation | TCatBlockItem::bfForPlan | TCatBlockItem::bfPrecDistCalc;
        item->DefaulLayerId = 3;
        item->PictureKind = 0;
        auto back = RoundTrip(*item, c.Index);
        ASSERT_TRUE(back) << c.Index;
        EXPECT_EQ(back->GetProdSymbol(), "ZAW") << c.Index;
        EXPECT_EQ(back->GetD_Description(), "Zawor") << c.Index;
        EXPECT_EQ(back->GetProducer(), c.KeepsFlagsAndProducer ? "Firma" : "") << c.Index;
        EXPECT_EQ(back->Flag(0x40000), c.KeepsFlagsAndProducer) << c.Index;
        EXPECT_EQ(back->LastUpdateDate, c.KeepsDate ? 45000.5 : 0.0) << c.Index;
        EXPECT_EQ(back->GetTyp(), 7) << c.Index;
        EXPECT_TRUE(back->GetVisible()) << c.Index;
        EXPECT_EQ(back->MeasureX, 120) << c.Index;
        EXPECT_EQ(back->MeasureY, -7) << c.Index;
        EXPECT_EQ(back->Flags, item->Flags) << c.Index;
        EXPECT_EQ(back->DefaulLayerId, 3) << c.Index;
        EXPECT_EQ(back->Extent.Left, 0);
        EXPECT_EQ(back->Extent.Right, 40) << c.Index;
        EXPECT_EQ(back->Extent.Bottom, 20) << c.Index;
        // The points come back in their collections, the connection points by order number.
        EXPECT_EQ(Places(back->ConnectionPoints), (std::vector<TPoint>{{0, 10}, {40, 10}})) << c.Index;
        EXPECT_EQ(static_cast<TRelativeInsertionPointObject*>(back->ConnectionPoints[1])->RelatedClass, 2);
        EXPECT_EQ(Places(back->InsertionPoints), (std::vector<TPoint>{{20, 0}})) << c.Index;
        EXPECT_EQ(static_cast<TRelativeInsertionPointObject*>(back->InsertionPoints[0])->Options, 0x41);
        ASSERT_EQ(back->GripPoints.size(), 1u) << c.Index;
        EXPECT_EQ(back->GripPoints[0]->ObjClass, 39);
        // The picture holds the drawing alone.
        ASSERT_NE(back->Picture, nullptr);
        EXPECT_EQ(back->Picture->GetDefaultLayer()->Count(), 1) << c.Index;
    }
}

TEST(BlockItemRecord, OlderFilesTranslateTheDefaultLayer)
{
    // Older files number the layers the older way, both ways round.
    auto item = SampleItem();
    item->DefaulLayerId = 14;
    TObjectStream s;
    s.VersionIndex = -1;
    item->Store(s);
    s.SetPosition(0);
    TCatBlockItem back(s);
    EXPECT_EQ(back.DefaulLayerId, MapOldLayerNumber(MapNewLayerNumber(14)));
    EXPECT_EQ(MapNewLayerNumber(14), 10);
    EXPECT_EQ(back.DefaulLayerId, 12);
    // The newest layout keeps the number as it is; -1 (none) is never translated.
    for (int32_t index : {0, -1}) {
        item->DefaulLayerId = index == 0 ? 14 : -1;
        auto again = RoundTrip(*item, index);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->DefaulLayerId, index == 0 ? 14 : -1);
    }
}

TEST(BlockItemRecord, ReadOnlyLayoutsOfTheOldestFiles)
{
    // Files of index -6: the type word, symbols and description, then the picture and the
    // points; no measures and no flags, so not even usable on diagrams.
    struct Case {
        int32_t Index;
        uint16_t Type;
        uint8_t PictureKind;
    } cases[] = {{-6, 3, 3}, {-6, 255, 0}, {-5, 0x0102, 2}};
    for (const Case& c : cases) {
        auto sample = SampleItem();
        TObjectStream s;
        s.VersionIndex = c.Index;
        s.WriteWord(c.Type);
        s.WriteStr("OLD\t");
        s.WriteStr("Stary");
        if (c.Index == -5) {
            for (int32_t v : {5, 6, 0x300, 1, 2, 3, 4, 10}) s.WriteInteger(v);
        }
        sample->Picture->Store(s);
        TCompareEventSortedCollection empty;
        s.Put(empty);
        s.Put(empty);
        TObjectCollection grips;
        s.Put(grips);
        s.SetPosition(0);
        TCatBlockItem back(s);
        EXPECT_EQ(s.GetPosition(), s.GetSize()) << c.Index;
        EXPECT_EQ(back.GetProdSymbol(), "OLD");
        EXPECT_EQ(back.PictureKind, c.PictureKind) << c.Type;
        if (c.Index == -6) {
            EXPECT_EQ(back.MeasureX, 0);
            EXPECT_EQ(back.MeasureY, 0);
            EXPECT_EQ(back.Flags, 0);
            EXPECT_FALSE(back.GetForDiagram());
            EXPECT_FALSE(back.GetForCross());
            EXPECT_EQ(back.DefaulLayerId, -1);
        } else {
            EXPECT_EQ(back.MeasureX, 5);
            EXPECT_EQ(back.Flags, 0x300);
            EXPECT_EQ(back.DefaulLayerId, MapOldLayerNumber(10));
        }
        // Writing such a layout again is refused rather than written in another form.
        TObjectStream out;
        out.VersionIndex = c.Index;
        EXPECT_THROW(back.Store(out), EObjectStream);
    }
}

TEST(BlockItemRecord, DamagedPointCollectionsFailTheRecord)
{
    // Cut anywhere inside the points, or with a foreign object among them, the record fails as
    // a whole instead of reading on out of step.
    auto item = SampleItem();
    TObjectStream whole;
    item->Store(whole);
    const int64_t size = whole.GetSize();
    std::string bytes(static_cast<size_t>(size), '\0');
    whole.SetPosition(0);
    whole.Read(bytes.data(), static_cast<int32_t>(size));
    for (int64_t cut : {size - 1, size - 10, size - 40}) {
        TObjectStream s;
        s.Write(bytes.data(), static_cast<int32_t>(cut));
        s.SetPosition(0);
        EXPECT_ANY_THROW(TCatBlockItem back(s)) << cut;
    }
    // The grip points replaced by a collection holding a line.
    {
        TObjectStream head;
        auto bare = SampleItem();
        for (TGraphObject* p : bare->GripPoints) delete p;
        bare->GripPoints.clear();
        bare->GripPoints.push_back(new TLineObject(0, 0, 5, 5));
        EXPECT_NO_THROW(bare->Store(head));
        head.SetPosition(0);
        EXPECT_THROW(TCatBlockItem back(head), EObjectStream);
    }
}

TEST(BlockItemRecord, DamagedCatalogFileIsNotLoadedAndStaysAsItWas)
{
    const std::string name = TempPath("bloki.blo");
    {
        TCat cat(nullptr);
        cat.SetSortMode(0);
        cat.AddItem(SampleItem().release(), false);
        auto second = SampleItem();
        second->SetProdSymbol("DRUGI");
        cat.AddItem(second.release(), false);
        ASSERT_TRUE(cat.SaveToFile(name, nullptr));
    }
    {
        TCat cat(nullptr);
        ASSERT_TRUE(cat.LoadFromFile(name, nullptr, 0, false));
        ASSERT_EQ(cat.GetCount(), 2);
        auto* read = dynamic_cast<TCatBlockItem*>(cat.FindBySymbol("DRUGI", true));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->ConnectionPoints.size(), 2u);
    }
    // The last bytes (the second item's grip points) cut off.
    std::string bytes = ReadAll(name);
    bytes.resize(bytes.size() - 6);
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    TCat cat(nullptr);
    EXPECT_FALSE(cat.LoadFromFile(name, nullptr, 0, false));
    EXPECT_EQ(ReadAll(name), bytes);
}

TEST(BlockItemRecord, MirrorVariants)
{
    auto item = SampleItem();
    item->Flags |= TCatBlockItem::bfHasMirrorV | TCatBlockItem::bfHasMirrorH;
    TCat cat(nullptr);
    TCatBlockItem* source = item.get();
    cat.AddItem(item.release(), false);
    cat.AttachItems();
    ASSERT_NE(source->VariantV, nullptr);
    ASSERT_NE(source->VariantH, nullptr);
    ASSERT_NE(source->VariantHV, nullptr);
    struct Row {
        TCatBlockItem* Variant;
        uint8_t Kind;
        TRect Extent;
        TPoint Rotate;
    } rows[] = {
        {source->VariantV, 2, {-40, 0, 0, 20}, {-45, 0}},
        {source->VariantH, 1, {0, -20, 40, 0}, {45, 0}},
        {source->VariantHV, 3, {-40, -20, 0, 0}, {-45, 0}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.Variant->VariantKind, r.Kind);
        EXPECT_EQ(r.Variant->SourceItem, source);
        EXPECT_EQ(r.Variant->Flags & (TCatBlockItem::bfHasMirrorV | TCatBlockItem::bfHasMirrorH), 0);
        EXPECT_EQ(r.Variant->VariantH, nullptr);
        EXPECT_EQ(r.Variant->Extent.Left, r.Extent.Left) << int(r.Kind);
        EXPECT_EQ(r.Variant->Extent.Top, r.Extent.Top) << int(r.Kind);
        EXPECT_EQ(r.Variant->Extent.Right, r.Extent.Right) << int(r.Kind);
        EXPECT_EQ(r.Variant->Extent.Bottom, r.Extent.Bottom) << int(r.Kind);
        ASSERT_EQ(r.Variant->GripPoints.size(), 1u);
        EXPECT_EQ(r.Variant->GripPoints[0]->X, r.Rotate.X) << int(r.Kind);
        // The source's points stay where they were.
        EXPECT_EQ(source->GripPoints[0]->X, 45);
        EXPECT_EQ(r.Variant->GetProdSymbol(), "ZAW");
    }
    EXPECT_EQ(source->VariantKind, 0);
    EXPECT_EQ(source->GetMirrorVariant(true, true), source->VariantHV);
    EXPECT_EQ(source->GetMirrorVariant(true, false), source->VariantH);
    EXPECT_EQ(source->GetMirrorVariant(false, true), source->VariantV);
    EXPECT_EQ(source->GetMirrorVariant(false, false), source);
    // Asked of a variant, the answer starts from its source.
    EXPECT_EQ(source->VariantV->GetMirrorVariant(true, true), source->VariantHV);
    EXPECT_EQ(source->VariantHV->GetMirrorVariant(false, false), source);

    // Without mirror bits the item answers itself for every combination.
    auto plain = SampleItem();
    plain->SetCat(&cat);
    for (bool h : {false, true})
        for (bool v : {false, true}) EXPECT_EQ(plain->GetMirrorVariant(h, v), plain.get());

    // Rebuilt after its flags change, the item drops the variants it no longer asks for.
    source->SetLongFlags(TCatBlockItem::bfHasMirrorH, false);
    source->Rebuild();
    EXPECT_NE(source->VariantV, nullptr);
    EXPECT_EQ(source->VariantH, nullptr);
    EXPECT_EQ(source->VariantHV, nullptr);
}

TEST(BlockItemRecord, FlagsAndTextureHooks)
{
    TCatBlockItem item(uint8_t{0});
    EXPECT_EQ(item.Flags, TCatBlockItem::bfForDiagram);
    EXPECT_EQ(item.MeasureX, 0);
    EXPECT_EQ(item.DefaulLayerId, -1);
    ASSERT_NE(item.Picture, nullptr);
    EXPECT_TRUE(item.GetForCross());
    item.SetLongFlags(TCatBlockItem::bfForDiagram, false);
    EXPECT_FALSE(item.GetForCross());
    item.SetLongFlags(TCatBlockItem::bfForDiagram, true);
    EXPECT_TRUE(item.GetForCross());
    item.SetTexScale(3);
    item.SetTexQuality(5);
    EXPECT_EQ(item.GetTexScale(), 100.0);
    EXPECT_EQ(item.GetTexQuality(), 100);
}

TEST(BlockItemRecord, CopyIsWholeAndIndependent)
{
    auto item = SampleItem();
    item->MeasureX = 9;
    item->DXFDWGName = "ZAWOR";
    TStreamableObject* target = nullptr;
    item->GetCopy(target);
    std::unique_ptr<TCatBlockItem> copy(dynamic_cast<TCatBlockItem*>(target));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetProdSymbol(), "ZAW");
    EXPECT_EQ(copy->MeasureX, 9);
    EXPECT_EQ(copy->DXFDWGName, "ZAWOR");
    EXPECT_NE(copy->Picture, item->Picture);
    EXPECT_EQ(copy->ConnectionPoints.size(), 2u);
    EXPECT_NE(copy->ConnectionPoints[0], item->ConnectionPoints[0]);
    EXPECT_EQ(item->ConnectionPoints.size(), 2u);
    EXPECT_EQ(item->Picture->GetDefaultLayer()->Count(), 1);
    EXPECT_EQ(copy->Picture->GetDefaultLayer()->Count(), 1);
}

TEST(BlockItemRecord, UnusedVariantLeavesItsSource)
{
    auto item = SampleItem();
    item->Flags |= TCatBlockItem::bfHasMirrorV;
    TCat cat(nullptr);
    TCatBlockItem* source = item.get();
    cat.AddItem(item.release(), false);
    cat.AttachItems();
    TCatBlockItem* variant = source->VariantV;
    ASSERT_NE(variant, nullptr);
    TLinesItem user;
    variant->AddUser(&user);
    variant->RemoveUser(&user);
    // The variant is gone and its source no longer names it; the source stays in the catalog.
    EXPECT_EQ(source->VariantV, nullptr);
    EXPECT_EQ(cat.GetCount(), 1);
    EXPECT_EQ(cat.GetItem(0), source);
    // An unused item of the catalog leaves it.
    source->AddUser(&user);
    source->RemoveUser(&user);
    EXPECT_EQ(cat.GetCount(), 0);
}

TEST(SystemBlocks, MadeByTheBuildAndLoadedAtStart)
{
    ASSERT_NE(DM_Graph, nullptr);
    ASSERT_NE(DM_Graph->Cat_SystemBlocks, nullptr);
    EXPECT_EQ(DM_Graph->Cat_SystemBlocks->GetCount(), TDM_Graph::PointKindCount);
    for (int i = 0; i < TDM_Graph::PointKindCount; ++i) {
        TCatBlockItem* block = DM_Graph->PointKindBlocks[i];
        ASSERT_NE(block, nullptr) << TDM_Graph::PointKindSymbols[i];
        EXPECT_EQ(block->GetProdSymbol(), TDM_Graph::PointKindSymbols[i]);
        EXPECT_EQ(block->GetCat(), DM_Graph->Cat_SystemBlocks);
        EXPECT_TRUE(block->Flags & TCatBlockItem::bfSystem);
        EXPECT_GT(block->Extent.Right, block->Extent.Left) << TDM_Graph::PointKindSymbols[i];
    }
    EXPECT_EQ(FindSystemBlock("NOBLOCK"), DM_Graph->GetDefaultBlockItem());
    // The engine draws its relative points with them.
    EXPECT_EQ(RelativePointSymbols[rpsConnection], DM_Graph->GetConnectionPointBlock());
    EXPECT_EQ(RelativePointSymbols[rpsSimpleInsertion], DM_Graph->GetInsertionPointBlock());
    EXPECT_EQ(RelativePointSymbols[rpsSelector11], DM_Graph->GetSelectorPointBlock(11));
    EXPECT_EQ(RelativePointSymbols[rpsSelectorOther], DM_Graph->GetDefaultBlockItem());
}

TEST(SystemBlocks, ForeignOrDamagedFileLeavesTheCatalogEmpty)
{
    ASSERT_NE(DM_Graph, nullptr);
    const std::string folder = IncludeTrailingPathDelimiter(CatalogDataFolder());
    const std::string good = folder + "System.sbl";
    const std::string colours = folder + "SystemKolory.col";
    std::string cut = ReadAll(good);
    cut.resize(cut.size() / 2);
    const std::string cutName = TempPath("cut.sbl");
    std::ofstream(cutName, std::ios::binary) << cut;
    const std::string before = SilentLogText();
    for (const std::string& name : {colours, cutName, TempPath("none.sbl")}) {
        DM_Graph->LoadSystemBlocks(name);
        EXPECT_EQ(DM_Graph->Cat_SystemBlocks->GetCount(), 0) << name;
    }
    EXPECT_EQ(SilentLogText(), before);
    DM_Graph->LoadSystemBlocks(good);
    DM_Graph->FetchPointKindBlocks();
    EXPECT_EQ(DM_Graph->Cat_SystemBlocks->GetCount(), TDM_Graph::PointKindCount);
}
