// The fittings catalog data module: its types and subsets, reading the fittings file of either
// generation, the look-ups and dialogs by symbol, and the drawing blocks of fittings and
// manifolds composed from the block catalog.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "datafw/CatCollection.h"
#include "datafw/CatDlg.h"
#include "catalog/CatExtraItems.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog/FCat.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "tables/Katalog.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DztKinds.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "datafw/CatLookUp.h"
#include "foundation/FileVerInfo.h"
#include "foundation/IntSets.h"
#include "graph/DMGraph.h"
#include "graph/VectPicture.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/Files.h"

namespace {

TCatBlockItem* FittingsModuleBlock(TCustomCat& Cat, const std::string& Symbol, int32_t Width,
                                   uint8_t Views = TCatBlockItem::bvDiagram | TCatBlockItem::bvPlan | TCatBlockItem::bvCross)
{
    auto* block = new TCatBlockItem;
    block->SetProdSymbol(Symbol);
    block->Width = Width;
    block->Views = Views;
    block->SetPredefinied(true);
    Cat.AddItem(block, true);
    return block;
}

TCatDztKvItem* FittingsModuleValve(const std::string& Symbol, int32_t Type, std::initializer_list<double> Kvs)
{
    auto* f = new TCatDztKvItem;
    f->SetProdSymbol(Symbol);
    f->SetTyp(Type);
    int i = 0;
    for (double kv : Kvs) static_cast<TDztKvDNItem*>(f->InsertRow(i++))->Kv = kv;
    f->Pack();
    return f;
}

}  // namespace

TEST(FittingsModule, TypesSubtypesAndSubsets)
{
    TDM_CatDzt module;
    ASSERT_EQ(DM_CatDzt, &module);
    TLookUp& types = *module.LUp_Types();
    TLookUp& ext = *module.LUp_TypesExt();
    EXPECT_EQ(types.Count(), 144);
    // The subtypes listed for the extended look-up (46 ids; 40117 and 10009 are base rows).
    EXPECT_EQ(ext.Count() - types.Count(), 46);
    struct Case {
        TLookUp* LookUp;
        int32_t Id;
        const char* Code;
        const char* Caption;
    };
    const Case cases[] = {
        {&types, 117, "ZAWTERM", "Клапан термостатический"},
        {&types, 106, "KV=", "KV="},
        {&types, 20181, "ROZDZ2B-Z", "Двойной рапределитель подача сбоку подающая часть"},
        {&types, EmptyInt, "", "По умолчанию"},
        {&ext, 10117, "ZAWTERM", "Клапан термостатический для отопительного прибора"},
        // A subtype without a caption of its own shows its base type's.
        {&ext, 11043, "ZAWGVK", "ZAWGVK"},
        {&ext, 10009, "ZAWTERMREGQ", "Клапан термостатический с регулятором расхода"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        const int at = c.LookUp->IndexOfId(c.Id);
        ASSERT_GE(at, 0);
        EXPECT_EQ(c.LookUp->GetItem(at)->GetIdStr(), c.Code);
        EXPECT_EQ(c.LookUp->GetItem(at)->Caption, c.Caption);
    }
    EXPECT_EQ(types.IndexOfId(10117), -1);
    EXPECT_EQ(types.GetItem(types.IndexOfId(106))->GetHint(), "Арматура с предопределенным коэффициентом расхода Kv [м3/ч]");
    TCatManagerDlg* manager = module.IndCat()->GetCatManagerDlg();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCaption(), "Комплект арматуры");
    EXPECT_EQ(manager->SourCaption, "Доступная арматура");
    EXPECT_EQ(manager->SelNoLimit, 48);
    // The catalogs show the extended types, the blocks the base types.
    EXPECT_EQ(module.Cat()->ItemsTypeLookUp, &ext);
    EXPECT_EQ(module.CatBlocks()->ItemsTypeLookUp, &types);

    TSubLookUp* shutOff = module.SubLookUp("SLUp_ZaworyOdc");
    ASSERT_NE(shutOff, nullptr);
    EXPECT_EQ(shutOff->GetLookUp(), &types);
    EXPECT_EQ(shutOff->Count(), 16);
    for (int32_t id : {1, 6, 110, 116, 140, 142}) EXPECT_TRUE(shutOff->HasId(id)) << id;
    for (int32_t id : {0, 7, 109, 117, 143}) EXPECT_FALSE(shutOff->HasId(id)) << id;
    EXPECT_TRUE(module.SubLookUp("SLUp_TypesPlan")->HasId(0));
    // Only types the look-up holds: 107 and 108 between 105 and 110 are none.
    EXPECT_EQ(module.SubLookUp("SLUp_TypicalAcceptable")->HasId(107), false);
    EXPECT_EQ(module.SubLookUp("SLUp_ZawGrz")->Count(), 0);
    EXPECT_EQ(module.SubLookUp("SLUp_ZawGrz")->GetLookUp(), &ext);
    EXPECT_EQ(module.SubLookUp("SLUp_None"), nullptr);
    // The catalog look-ups of the subsets list the index catalog's fittings of those types.
    TCatLookUp* imposed = module.CatLookUp("CatLUp_NarzuconeKvdPDzt");
    ASSERT_NE(imposed, nullptr);
    EXPECT_EQ(imposed->GetCat(), module.IndCat());
    EXPECT_EQ(imposed->GetSubLookUp(), module.SubLookUp("SLUp_NarzuconeKvdPDzt"));
    EXPECT_EQ(imposed->Caption, "KV=");
    ASSERT_NE(module.CatLookUp("LUp_SelectPullDown"), nullptr);
    EXPECT_EQ(module.CatLookUp("LUp_SelectPullDown")->GetSubLookUp(), nullptr);
}

TEST(FittingsModule, ComposesBlockSymbols)
{
    TDM_CatDzt module;
    struct Case {
        int32_t View;
        const char* Base;
        int32_t Outlets;
        bool Older;
        int32_t Type;
        const char* Want;
    };
    const Case cases[] = {
        {3, "M", 0, true, 0, "M_C_Hv16_0"},
        {2, "M", 0, false, 0, "M_D_0"},
        {1, "M", 5, false, 0, "M_P_5"},
        {0, "", 4, false, 117, "Клапан термостатический_D_4"},
        {0, "", 1, false, 99999, "ERROR_D_1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(module.ComposeBlockSymbol(c.View, c.Base, c.Outlets, c.Older, c.Type), c.Want) << c.Want;
}

TEST(FittingsModule, FindsBlocksBySymbolViewAndType)
{
    TDM_CatDzt module;
    TCat& blocks = *module.CatBlocks();
    TCatBlockItem* plain = FittingsModuleBlock(blocks, "Zaw", 10);
    TCatBlockItem* mirrored = FittingsModuleBlock(blocks, "ZAW_H", 10);
    plain->VariantH = mirrored;
    TCatBlockItem* planOnly = FittingsModuleBlock(blocks, "PLANONLY", 10, TCatBlockItem::bvPlan);
    TCatBlockItem* noBlock = FindSystemBlock("NOBLOCK");
    ASSERT_NE(noBlock, nullptr);

    EXPECT_EQ(module.FindDiagramBlock("ZAW", false, false, false), plain);
    EXPECT_EQ(module.FindDiagramBlock("zaw", true, false, false), mirrored);
    EXPECT_EQ(module.FindDiagramBlock("PLANONLY", false, false, false), nullptr);
    EXPECT_EQ(module.FindDiagramBlock("PLANONLY", false, true, false), noBlock);
    EXPECT_EQ(module.FindPlanBlock("planonly", false, false, false), planOnly);
    EXPECT_EQ(module.FindPlanBlock("", false, false, false), nullptr);
    // The look-up for a view compares exactly.
    EXPECT_EQ(module.FindBlockForView("Zaw", 3), plain);
    EXPECT_EQ(module.FindBlockForView("ZAW", 3), nullptr);

    // The type look-up's blocks, mirrored; none for a type without a block set.
    TDiagramPlanAnCrossBlocks set;
    set.SetDiagramBlock(plain);
    set.SetPlanBlock(planOnly);
    TLookUp& types = *module.LUp_Types();
    types.SetItemObject(types.IndexOfId(1), &set);
    EXPECT_EQ(module.GetTypeDiagramBlock(1, true, false), mirrored);
    EXPECT_EQ(module.GetTypePlanBlock(1, false, false), planOnly);
    EXPECT_EQ(module.GetTypeDiagramBlock(2, false, false), nullptr);

    // A fitting asks for its blocks by its own symbols first, then by its type.
    std::unique_ptr<TCatDztKvItem> valve(FittingsModuleValve("ZV", 1, {1.6}));
    EXPECT_EQ(valve->GetDiagramBlockItem(), plain);
    valve->SetBlockForDiagramSymbol("ZAW");
    valve->SetBlockForPlanSymbol("PLAN");
    EXPECT_EQ(valve->GetDiagramBlock(true, false, "", 0), mirrored);
    EXPECT_EQ(valve->GetPlanBlockItem("ONLY"), planOnly);
    EXPECT_EQ(valve->GetPlanBlockItem("NONE"), planOnly);
    EXPECT_EQ(valve->GetPlanBlock(false, false, "", 1), nullptr);
    types.SetItemObject(types.IndexOfId(1), nullptr);

    // The picture catalog's block of the picture symbol.
    TCatBlockItem* picture = FittingsModuleBlock(*module.CatPictures(), "PIC", 10);
    valve->SetPictureSymbol("PIC");
    EXPECT_EQ(valve->GetBlockItem(), picture);
    EXPECT_EQ(module.GetPictureBlock(" "), nullptr);
}

TEST(FittingsModule, ComposesManifoldBlocks)
{
    TDM_CatDzt module;
    TCat& blocks = *module.CatBlocks();
    TCatBlockItem* man = FittingsModuleBlock(blocks, "MAN", 12);
    TCatBlockItem* left = FittingsModuleBlock(blocks, "MAN_LEFT_END", 8);
    TCatBlockItem* item = FittingsModuleBlock(blocks, "MAN_ITEM", 12);

    TCatBlockItem* block = module.GetManifoldBlock(0, "MAN", false, false, false, 4, false, dztManifold2SideSupply);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block, man);
    EXPECT_EQ(block->GetProdSymbol(), "MAN_D_4");
    EXPECT_FALSE(block->GetPredefinied());
    EXPECT_EQ(block->Updates, 1);
    auto* data = dynamic_cast<TManifoldBlockAddData*>(block->AddData.get());
    ASSERT_NE(data, nullptr);
    // 4 x 12 + 8 + 5 (no right end) - 20 for the side-fed supply half.
    EXPECT_EQ(data->TotalWidth, 41);
    EXPECT_EQ(data->OutletWidth, 12);
    EXPECT_EQ(data->LeftWidth, 8);
    EXPECT_EQ(data->RightWidth, 5);
    EXPECT_EQ(data->LeftEnd, left);
    EXPECT_EQ(data->RightEnd, nullptr);
    EXPECT_DOUBLE_EQ(block->Scale, 41.0 / 12);
    ASSERT_EQ(block->Inserts.size(), 5u);
    EXPECT_EQ(block->Inserts[0].Block, left);
    EXPECT_DOUBLE_EQ(block->Inserts[0].X, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(block->Inserts[1 + i].Block, item);
        EXPECT_DOUBLE_EQ(block->Inserts[1 + i].X, 8 + 12 * i);
    }
    // Composed once: found again by its symbol in the block catalog.
    EXPECT_NE(blocks.GetCollection()->IndexOf(block), -1);
    EXPECT_EQ(module.GetManifoldBlock(0, "MAN", false, false, false, 4, false, dztManifold2SideSupply), block);

    // Narrow outlets count as 10; the older form takes 5 off an ordinary manifold.
    struct Case {
        int32_t Width;
        bool Older;
        int32_t Type;
        int32_t Outlets;
        int32_t Total;
    };
    const Case cases[] = {
        {3, false, 31, 2, 2 * 10 + 5 + 5},
        {3, true, 31, 2, 2 * 10 + 5 + 5 - 5},
        {12, true, dztManifold2SideReturn, 3, 3 * 12 + 5 + 5 - 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Total);
        TCatBlockItem narrow;
        narrow.SetProdSymbol("NARROW");
        narrow.Width = c.Width;
        module.BuildManifoldBlock(1, narrow, c.Outlets, c.Older, c.Type);
        auto* d = dynamic_cast<TManifoldBlockAddData*>(narrow.AddData.get());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->TotalWidth, c.Total);
        EXPECT_EQ(narrow.GetProdSymbol(), "NARROW_P" + std::string(c.Older ? "_Hv16_" : "_") + std::to_string(c.Outlets));
    }
}

TEST(FittingsModule, ManifoldTemplatesComeFromTheTypeOrTheDefault)
{
    TDM_CatDzt module;
    TCat& blocks = *module.CatBlocks();
    TLookUp& types = *module.LUp_Types();
    // No base block and no block set for the type: the default or nothing.
    EXPECT_EQ(module.GetManifoldBlock(0, "NONE", true, false, false, 2, false, 31), FindSystemBlock("NOBLOCK"));
    EXPECT_EQ(module.GetManifoldBlock(0, "NONE", false, false, false, 2, false, 31), nullptr);

    // The type's diagram block is the template, the older form's own block on diagrams.
    TCatBlockItem* typeBlock = FittingsModuleBlock(blocks, "T31", 10);
    TCatBlockItem* older = FittingsModuleBlock(blocks, "T31_16", 14);
    TDiagramPlanAnCrossBlocks set;
    set.SetDiagramBlock(typeBlock);
    types.SetItemObject(types.IndexOfId(31), &set);
    TCatBlockItem* composed = module.GetManifoldBlock(0, "", false, false, false, 2, false, 31);
    ASSERT_NE(composed, nullptr);
    EXPECT_EQ(composed->GetProdSymbol(), "T31_D_2");
    EXPECT_EQ(dynamic_cast<TManifoldBlockAddData*>(composed->AddData.get())->OutletWidth, 10);
    composed = module.GetManifoldBlock(0, "", false, false, false, 2, true, 31);
    ASSERT_NE(composed, nullptr);
    EXPECT_EQ(composed->GetProdSymbol(), "T31_16_D_Hv16_2");
    EXPECT_EQ(dynamic_cast<TManifoldBlockAddData*>(composed->AddData.get())->OutletWidth, older->Width);

    // A plan without a plan block takes "INNY" for the plan; a linked template stands for it.
    TCatBlockItem* other = FittingsModuleBlock(blocks, "INNY", 10, TCatBlockItem::bvPlan);
    TCatBlockItem* linked = FittingsModuleBlock(blocks, "LINKED", 20);
    other->LinkedItem = linked;
    composed = module.GetManifoldBlock(1, "", false, false, false, 3, false, 31);
    ASSERT_NE(composed, nullptr);
    EXPECT_EQ(composed->GetProdSymbol(), "LINKED_P_3");
    EXPECT_EQ(dynamic_cast<TManifoldBlockAddData*>(composed->AddData.get())->TotalWidth, 3 * 20 + 10);

    // A manifold fitting asks for the composed block of its type.
    std::unique_ptr<TCatDztKvItem> manifold(FittingsModuleValve("RZ", 31, {1.6}));
    EXPECT_EQ(dynamic_cast<TCatBlockItem*>(manifold->GetDiagramBlockItem())->GetProdSymbol(), "T31_D_0");
    types.SetItemObject(types.IndexOfId(31), nullptr);
}

TEST(FittingsModule, CardOfAMissingFittingNamesTheTrimmedSymbol)
{
    TDM_CatDzt module;
    module.Cat()->AddItem(FittingsModuleValve("ZV 15", 1, {1.6}), true);
    TCatItem* item = nullptr;
    EXPECT_TRUE(module.FindFitting(" zv 15 ", item));
    EXPECT_EQ(item->GetProdSymbol(), "ZV 15");
    EXPECT_EQ(FindDztBySymbol("ZV 15"), item);
    const std::string before = SilentLogText();
    EXPECT_FALSE(module.ShowFittingCard(nullptr, "  X  "));
    const std::string shown = SilentLogText().substr(before.size());
    EXPECT_NE(shown.find("Отсутствует информация об арматуре 'X'."), std::string::npos) << shown;
    // The documents of a fitting are those of its documentation item.
    auto* doc = new TCatDocViewerItem;
    doc->SetProdSymbol("ZV 15");
    module.TempCatDoc()->AddItem(doc, true);
    EXPECT_EQ(item->GetDocItems(), doc->GetDocItems());
    ASSERT_NE(doc->GetDocItems(), nullptr);
    EXPECT_EQ(module.Cat()->FindBySymbol("ZV 15", true), item);
    TObjectCollection* none = doc->GetDocItems();
    module.CatGetDocItems(nullptr, none);
    EXPECT_EQ(none, nullptr);
    // The pipe manifold's display symbol: looked up until found, then kept.
    EXPECT_EQ(module.GetPipeManifoldDisplaySymbol(), "");
    TCatDztKvItem* manifold = FittingsModuleValve("ROZDZIEL RUR", 33, {1});
    module.Cat()->AddItem(manifold, true);
    const std::string shownSymbol = manifold->GetDisplaySymbol();
    EXPECT_EQ(module.GetPipeManifoldDisplaySymbol(), shownSymbol);
    manifold->SetProdSymbol("OTHER");
    EXPECT_EQ(module.GetPipeManifoldDisplaySymbol(), shownSymbol);
    // The model's information request goes through the module.
    TDM_CatDzt::ShowItemInfo(" Y ");
    EXPECT_NE(SilentLogText().find("арматуре 'Y'."), std::string::npos);
}

TEST(FittingsModule, SelectRestoresTheDialogModeWhenCancelled)
{
    RegisterCatSimpleWindow();
    struct TFactoryReset {
        ~TFactoryReset() { SetCatWindowFactory(nullptr); }
    } reset;
    TDM_CatDzt module;
    module.Cat()->AddItem(FittingsModuleValve("ZV 15", 1, {1.6}), true);
    module.Cat()->SelectEx = false;
    module.Cat()->SetDialogMode(cdmEditItems);
    TTimer timer(nullptr);
    timer.SetInterval(10);
    bool seen = false;
    TCatDisplayMode during = cdmEditItems;
    timer.OnTimer = [&](TObject*) {
        auto* w = dynamic_cast<TF_Cat*>(Screen->ActiveForm());
        if (seen || !w) return;
        seen = true;
        during = module.Cat()->DisplayMode;
        w->SetModalResult(mrCancel);
    };
    timer.SetEnabled(true);
    std::string chosen = "unchanged";
    TIntSet types;
    types.Include(1);
    module.SelectFitting("ZV 15", &types, chosen);
    timer.SetEnabled(false);
    EXPECT_TRUE(seen);
    EXPECT_EQ(during, cdmSelectItem);
    EXPECT_EQ(module.Cat()->DisplayMode, cdmEditItems);
}

// A fittings file of the older holder: both the holder and the module read it; the module keeps
// only kinds it has classes for and shows circulation valves as thermostatic valves.
TEST(FittingsModule, ReadsTheOlderHoldersFittingsFile)
{
    TDM_CatDzt module;
    const std::string folder = UserCatalogDataFolder();
    ForceDirectories(folder);
    {
        TCat file(nullptr);
        file.Form16 = true;
        file.AddItem(FittingsModuleValve("ZV 15", 1, {1.6, 2.5}), true);
        file.AddItem(FittingsModuleValve("TV CYR", 14, {0.8}), true);
        // A symbol line with a second symbol after its tab.
        file.AddItem(FittingsModuleValve("ZW 20\tZW-20", 1, {4}), true);
        ASSERT_TRUE(file.SaveToFile(folder + "GLOBAL.DZT", DztFileVerInfo()->OlderSet));
    }
    struct TRemove {
        std::string Name;
        ~TRemove() { DeleteFile(Name); }
    } remove{folder + "GLOBAL.DZT"};

    module.LoadCatalog(folder);
    TIndCat& index = *module.IndCat();
    EXPECT_TRUE(index.Form16);
    ASSERT_EQ(index.GetCount(), 3);
    for (int32_t i = 0; i < index.GetCount(); ++i) EXPECT_NE(index.GetItem(i)->GetTyp(), 14);
    // The entry takes the symbol of its symbol line, as the full record does.
    TCatItem* withSecond = nullptr;
    ASSERT_TRUE(module.FindFittingEx("ZW 20", withSecond));
    EXPECT_EQ(withSecond->GetSecondSymbol(), "ZW-20");
    TCatItem* item = nullptr;
    ASSERT_TRUE(module.FindFittingEx("zv 15", item));
    auto* valve = dynamic_cast<TCatDztKvItem*>(item);
    ASSERT_NE(valve, nullptr);
    ASSERT_EQ(valve->GetDnCount(), 2);
    EXPECT_DOUBLE_EQ(static_cast<TDztKvDNItem*>(valve->GetRow(1))->Kv, 2.5);

    // The older holder indexes the same entries.
    TDaneKat holder(folder);
    holder.OpenFiles();
    ASSERT_EQ(holder.FittingIndex->GetCount(), 3);
    EXPECT_EQ(holder.FittingIndex->Item(1)->GetSymbol().substr(0, 5), "ZV 15");
    // Its entries take their type names from the fittings catalog (the older circulation valve
    // kind is the catalog's thermostatic valve); the catalog's type entries carry no pictures
    // here, so the older kinds' pictures stand in.
    for (int32_t i = 0; i < holder.FittingIndex->GetCount(); ++i) {
        TKatItem* entry = holder.FittingIndex->Item(i);
        const int32_t kind = entry->GetSymbol().rfind("TV", 0) == 0 ? 117 : 1;
        const TCustomLookUpItem* type = module.LUp_TypesExt()->FindItemById(kind);
        ASSERT_NE(type, nullptr) << kind;
        EXPECT_EQ(entry->GetTypeName(), type->Caption) << entry->GetSymbol();
        EXPECT_EQ(module.Cat()->GetItemTypeGlyph(kind), nullptr);
        EXPECT_NE(entry->GetBitmap(), nullptr) << entry->GetSymbol();
    }
}

TEST(FittingsModule, LeavesOutEntriesOfClassesItCannotRead)
{
    TDM_CatDzt probe;
    const std::string folder = UserCatalogDataFolder();
    ForceDirectories(folder);
    // A current-form file whose second entry names a class code no class registers.
    TCat file(nullptr);
    file.AddItem(FittingsModuleValve("A", 1, {1.6}), true);
    file.AddItem(FittingsModuleValve("B", 1, {1.6}), true);
    file.AddItem(FittingsModuleValve("C", 14, {1.6}), true);
    ASSERT_TRUE(file.SaveToFile(folder + "Global.dzt", DztFileVerInfo()));
    struct TRemove {
        std::string Name;
        ~TRemove() { DeleteFile(Name); }
    } remove{folder + "Global.dzt"};
    {
        TDM_CatDzt module;
        module.LoadCatalog(folder);
        ASSERT_EQ(module.IndCat()->GetCount(), 3);
        // A circulation valve of the current form is listed as a thermostatic valve.
        EXPECT_EQ(module.IndCat()->GetItem(2)->GetTyp(), 117);
        auto* second = dynamic_cast<TIndCatItem*>(module.IndCat()->GetItem(1));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetClassCode(), TCatDztKvItem::GetRegistrationCode());
    }
    // Patch the second record's class code to one nobody registered.
    std::string bytes = ReadAll(folder + "Global.dzt");
    probe.LoadCatalog(folder);
    const int32_t at = probe.IndCat()->GetItem(1)->GetRecordPos();
    ASSERT_GT(at, 0);
    const int32_t unknown = 29999;
    bytes.replace(static_cast<size_t>(at), 4, reinterpret_cast<const char*>(&unknown), 4);
    std::ofstream(folder + "Global.dzt", std::ios::binary | std::ios::trunc) << bytes;
    TDM_CatDzt module;
    module.LoadCatalog(folder);
    ASSERT_EQ(module.IndCat()->GetCount(), 2);
    EXPECT_EQ(module.IndCat()->GetItem(0)->GetProdSymbol(), "A");
    EXPECT_EQ(module.IndCat()->GetItem(1)->GetProdSymbol(), "C");
}

// The switches and limits are fields of one record; the rows and items read their values.
TEST(FittingsModule, CalcParamsAreFieldsOfTheirRecord)
{
    const TDztCalcParams none = DztCalcParams();
    EXPECT_TRUE(none.PF_NoSelNeedOrder && none.PF_NoSelRemoved && none.PF_NoSelNotRecommend);
    TDM_CatDzt module;
    TJwDBRecord& record = *module.R_CalcParams;
    for (const char* name : {"PF_NoSelNeedOrder", "PF_NoSelRemoved", "PF_NoSelNotRecommend", "PF_XpTvcyrMax",
                             "PF_dPmaxErr", "PF_dPmaxNoiseErr", "PF_dPmaxRadValveNoiseErr"})
        EXPECT_NE(record.FieldByName(name), nullptr) << name;
    TDztCalcParams p = DztCalcParams();
    EXPECT_TRUE(p.PF_NoSelNeedOrder && p.PF_NoSelRemoved && p.PF_NoSelNotRecommend);
    EXPECT_DOUBLE_EQ(p.PF_XpTvcyrMax, 5.0);
    // The loss limits stay empty and answer their defaults.
    EXPECT_EQ(module.PF_dPmaxErr->GetOwnAsFloat(), EmptyReal);
    EXPECT_DOUBLE_EQ(p.PF_dPmaxErr, 60);
    EXPECT_DOUBLE_EQ(p.PF_dPmaxNoiseErr, 35);
    EXPECT_DOUBLE_EQ(p.PF_dPmaxRadValveNoiseErr, 35);

    module.PF_NoSelRemoved->SetAsBoolean(false);
    module.PF_dPmaxNoiseErr->SetAsFloat(20);
    p = DztCalcParams();
    EXPECT_FALSE(p.PF_NoSelRemoved);
    EXPECT_DOUBLE_EQ(p.PF_dPmaxNoiseErr, 20);
    EXPECT_EQ(module.PF_XpTvcyrMax->GetMaxValue(), 30);
}

// With a pipe symbol the index catalog's search looks in that series' own fittings; without one,
// or for a series the pipe catalog lacks, in the fittings catalog.
TEST(FittingsModule, SearchWithAPipeSymbolLooksInTheSeriesFittings)
{
    TDM_CatPipes pipes;
    auto* copper = new TCatPipeItem;
    copper->SetProdSymbol("CU");
    pipes.Cat()->AddItem(copper, false);
    TCatDztKvItem* own = FittingsModuleValve("KOLANO", 21, {2});
    copper->GetFittingsCat()->AddItem(own, true);
    TDM_CatDzt module;
    TCatDztKvItem* general = FittingsModuleValve("KOLANO", 21, {3});
    module.Cat()->AddItem(general, true);

    struct Case {
        const char* Pipe;
        TCatItem* Want;
    };
    const Case cases[] = {{"cu", own}, {"", general}, {"PEX", general}};
    for (const Case& c : cases) {
        TCatItem* found = nullptr;
        module.IndCatFindCatItemEx("kolano", c.Pipe, found);
        EXPECT_EQ(found, c.Want) << c.Pipe;
    }
    EXPECT_EQ(module.IndCat()->FindBySymbolAndPipeSymbol("KOLANO", "CU"), own);
    TCatItem* none = general;
    module.IndCatFindCatItemEx("NONE", "CU", none);
    EXPECT_EQ(none, nullptr);
}

// The older catalog code names the kinds the catalog defines (1000 and above) by the module's
// extended types; a kind the module lacks is one of the "others".
TEST(FittingsModule, OlderCodeNamesTheCatalogsOwnKindsByTheExtendedTypes)
{
    const std::string other = FittingKindName(0);
    ASSERT_FALSE(other.empty());
    struct Case {
        int32_t Kind;
        std::string Name;
    };
    TDM_CatDzt module;
    for (const Case& c : {Case{10009, "Клапан термостатический с регулятором расхода"},
                          Case{40117, "Клапан термостатический встроенный в отопительном приборе"},
                          Case{10117, "Клапан термостатический для отопительного прибора"}, Case{19999, other}})
        EXPECT_EQ(FittingKindName(c.Kind), c.Name) << c.Kind;
}
