#pragma once
// Seeds for the record targets that the starter catalogs cannot give: catalog files written by
// the program's own catalog writer holding one item of every class the kind's reader dispatches
// (the starter fittings are of a few classes only, the starter materials of two). Each item has
// a few filled rows, presets and links, so its reader goes past the empty case.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalog/CatExtraItems.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/CatDztHv.h"
#include "catalogs/CatManifolds.h"
#include "catalogs/DztItems.h"
#include "catalogs/DztKinds.h"
#include "catalogs/DztOrifices.h"
#include "catalogs/DztSeries.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjCollection.h"

namespace fuzzseeds {

// One item of a seed file: its symbol and class, and the symbol of the item a search finds in
// its place (a replacement's successor; empty: the item itself).
struct TSeedItem {
    std::string Symbol;
    int32_t Code;
    std::string FoundAs;
};

// One seed file: its name and the items written to it, in order.
struct TSeedFile {
    std::string Name;
    std::vector<TSeedItem> Items;
};

inline void Describe(TCatItem& Item, const std::string& Symbol)
{
    Item.SetSymbol(Symbol);
    Item.SetDescription("seed " + Symbol);
    Item.SetProducer("SEED");
    Item.SetVisible(true);
}

// Rows at DN indexes 1, 3 and 4 (a gap the reader keeps), each filled by Fill.
template <class TRow>
void FillRows(TCatDztDnItemsItem& Item, const std::function<void(TRow& Row, int Step)>& Fill)
{
    int step = 0;
    for (int32_t dn : {1, 3, 4}) {
        while (Item.GetDnCount() <= dn) Item.InsertRow(Item.GetDnCount());
        auto& row = dynamic_cast<TRow&>(*Item.GetRow(dn));
        row.Pmax = 1e6;
        row.Weight = 0.5 + step;
        Fill(row, step++);
    }
}

template <class TPreset>
TPreset* NewPreset(int Step)
{
    auto* preset = new TPreset;
    preset->SetSymbol(std::to_string(Step + 1));
    preset->D_Qmax = 0.2 * (Step + 1);
    return preset;
}

// Every fitting class of the fittings catalog, filled; Older: only the classes the older
// records hold.
inline std::vector<std::unique_ptr<TCatItem>> EveryFitting(bool Older)
{
    std::vector<std::unique_ptr<TCatItem>> items;
    auto add = [&items](TCatItem* item, const std::string& symbol) {
        Describe(*item, symbol);
        items.emplace_back(item);
    };

    auto* kv = new TCatDztKvItem;
    FillRows<TDztKvDNItem>(*kv, [](TDztKvDNItem& r, int i) { r.Kv = 1.5 + i; });
    add(kv, "S-KV");

    auto* rkv = new TCatDztRKvItem;
    FillRows<TDztDNPresetItem>(*rkv, [](TDztDNPresetItem& r, int i) {
        for (int p = 0; p <= i; ++p) {
            auto* preset = NewPreset<TKvPresetItem>(p);
            preset->Kv = 0.3 * (p + 1);
            r.PutPreset(r.GetPresetCount(), preset);
        }
    });
    add(rkv, "S-RKV");

    auto* fm = new TCatDztFMItem;
    FillRows<TDztFMDNItem>(*fm, [](TDztFMDNItem& r, int i) {
        r.Kv = 2 + i;
        r.Qt = 0.1;
        r.Qn = 1.5 + i;
    });
    add(fm, "S-FM");

    auto* comp = new TCatDztCompensatorItem;
    FillRows<TDztCompensatorDNItem>(*comp, [](TDztCompensatorDNItem& r, int i) {
        r.Kv = 10 + i;
        r.dLplus = 20;
        r.dLminus = 10;
    });
    add(comp, "S-COMP");

    auto* cyr = new TCatDztTVCyrKvItem;
    cyr->Xpo = 2;
    cyr->TdisStart = 65;
    cyr->Tdis = 70;
    FillRows<TTVCyrDztDNItem>(*cyr, [](TTVCyrDztDNItem& r, int i) {
        r.Kvdismin = 0.5;
        r.Kvdis = 1.8 + i;
        auto* preset = NewPreset<TKvPresetItem>(i);
        preset->Kv = 0.9;
        r.PutPreset(0, preset);
    });
    cyr->InsertTcyrRow(0)->Tcyr = 50;
    cyr->InsertTcyrRow(1)->Tcyr = 60;
    add(cyr, "S-TVCYR");

    auto* mix = new TCatDztTVMixCWUKvItem;
    mix->dPcwhwmax = 100000;
    FillRows<TDztKvDNItem>(*mix, [](TDztKvDNItem& r, int i) { r.Kv = 1.6 + i; });
    mix->InsertTmixRow(0)->Tmix = 45;
    mix->InsertTmixRow(1)->Tmix = 60;
    add(mix, "S-TVMIX");

    auto* preg = new TCatDztPRegItem;
    FillRows<TDztPRegDNItem>(*preg, [](TDztPRegDNItem& r, int i) {
        r.Kv = 3 + i;
        r.D_Qmax = 2;
    });
    add(preg, "S-PREG");

    auto* manifold = new TCatDztManifoldItem;
    FillRows<TDztManifoldDNItem>(*manifold, [](TDztManifoldDNItem& r, int i) {
        r.Kv = 4 + i;
        r.D_Nmin = 2;
        r.D_Nmax = 12;
    });
    if (!Older) manifold->GetSubItems()->Add(new TSymbolAndDztCatItem("S-KV"));
    add(manifold, "S-MANIF");

    auto* orifice = new TCatDztOrificeItem;
    for (int i = 0; i < 3; ++i) {
        auto* plate = NewPreset<TOrificeItem>(i);
        plate->Dins = 0.004 * (i + 1);
        orifice->PutOrificeRow(i, plate);
    }
    add(orifice, "S-ORIF");

    auto* rq = new TCatDztRQItem;
    FillRows<TRQDnItem>(*rq, [](TRQDnItem& r, int i) {
        for (int p = 0; p < 2; ++p) {
            auto* preset = NewPreset<TRQPresetItem>(p + i);
            preset->Kv = 0.4 * (p + 1);
            r.InsertRQPreset(r.GetPresetCount(), preset);
        }
    });
    add(rq, "S-RQ");

    auto* rqt = new TCatDztRQTItem;
    FillRows<TRQTDnItem>(*rqt, [](TRQTDnItem& r, int i) {
        auto* preset = NewPreset<TRQTPresetItem>(i);
        preset->Kv = 0.7;
        preset->Tmin = 40;
        preset->TNastmin = 1;
        preset->Tmax = 70;
        preset->TNastmax = 5;
        r.InsertRQPreset(0, preset);
    });
    add(rqt, "S-RQT");

    auto fillController = [](TdPContrDnItem& r, int i) {
        r.Kvmin = 0.5;
        r.KvOpt = 1.5 + i;
        r.Kvmax = 2.5 + i;
        auto* setting = new TdPContrPresetItem;
        setting->SetSymbol("S" + std::to_string(i));
        setting->dPst = 10 + i;
        setting->D_Qmin = 0.05;
        setting->D_Qmax = 1.2;
        r.InsertSetting(0, setting);
    };
    auto* dpc = new TCatDZTdPContrItem;
    FillRows<TdPContrDnItem>(*dpc, fillController);
    add(dpc, "S-DPC");

    auto* dpcr = new TCatDztdPContrRKvItem;
    FillRows<TdPContrRKvDNItem>(*dpcr, [&fillController](TdPContrRKvDNItem& r, int i) {
        fillController(r, i);
        auto* preset = NewPreset<TKvPresetItem>(i);
        preset->Kv = 0.8;
        r.InsertKvPreset(0, preset);
    });
    add(dpcr, "S-DPCR");

    auto* onePipe = new TCatDzt1PipeKvItem;
    FillRows<T1PipePresetDztDNItem>(*onePipe, [](T1PipePresetDztDNItem& r, int i) {
        auto* preset = NewPreset<T1PipePresetDztItem>(i);
        preset->Beta = 0.35;
        preset->Kvb = 2.1;
        preset->Kvr = 1.1;
        r.InsertOnePipePreset(0, preset);
    });
    add(onePipe, "S-1PIPE");

    if (!Older) {
        auto* fq = new TCatDztKvFQItem;
        FillRows<TDztKvFQDNItem>(*fq, [](TDztKvFQDNItem& r, int i) {
            r.A[0] = 1 + i;
            r.A[1] = 0.5;
            r.A[2] = -0.1;
            r.D_Qmax = 3;
        });
        add(fq, "S-KVFQ");

        auto* series = new TCatDztSeriesItem;
        for (const char* member : {"S-KV", "S-RKV"}) {
            auto* entry = new TSeriesItem;
            entry->SetSymbol(member);
            series->InsertMember(series->GetSubItemCount(), entry);
        }
        add(series, "S-SERIES");

        auto* pair = new TCatDztManifold2Item;
        pair->SetTopManifoldSymbol("S-MANIF");
        pair->SetBottomManifoldSymbol("S-MANIF");
        pair->D_TopBoottomDist = 0.25;
        add(pair, "S-MANIF2");

        // A replacement names the item that replaces it where other items name their producer.
        auto* replace = new TCatReplaceItem;
        add(replace, "~S-OLD");
        replace->SetProducer("S-KV");
    }
    return items;
}

// Every material class of the materials catalogs, filled.
inline std::vector<std::unique_ptr<TCatItem>> EveryMaterial()
{
    std::vector<std::unique_ptr<TCatItem>> items;
    auto* lam = new TCatBCMatLamItem;
    Describe(*lam, "S-LAM");
    lam->LamSW = 0.8;
    lam->D_LamW = 0.9;
    lam->DeltaSW = 10;
    lam->D_DeltaW = 12;
    lam->Ro = 1800;
    lam->CW = 840;
    items.emplace_back(lam);
    auto* r = new TCatBCMatRItem;
    Describe(*r, "S-R");
    r->RSW = 0.17;
    r->D_RW = 0.18;
    r->RPSW = 0.5;
    r->D = 0.1;
    items.emplace_back(r);
    items.emplace_back(new TCatBCMatWPItem);
    items.emplace_back(new TCatBCMatWPSWItem);
    items.emplace_back(new TCatBCMatWPDWItem);
    return items;
}

// Writes the items as a catalog file through the catalog writer; answers what it wrote.
inline std::vector<TSeedItem> WriteCatalog(std::vector<std::unique_ptr<TCatItem>> Items, const std::string& Path,
                                         TFileVerInfo* Signatures, bool Older)
{
    TCat cat(nullptr);
    cat.SetSortMode(0);
    cat.Form16 = Older;
    std::vector<TSeedItem> written;
    for (auto& item : Items) {
        const bool replacement = dynamic_cast<TCatReplaceItem*>(item.get());
        written.push_back({item->GetSymbol(), item->RegistrationCode(), replacement ? item->GetNewSymbol() : ""});
        cat.AddItem(item.release(), false);
    }
    for (int32_t i = 0; i < cat.GetCount(); ++i) cat.GetItem(i)->Pack();
    if (!cat.SaveToFile(Path, Signatures)) throw Exception(Path + ": the seed catalog was not written");
    return written;
}

// The seeds of a record target ("fittings", "materials") written into Folder; none for a
// target whose starter catalogs hold every class.
inline std::vector<TSeedFile> WriteSeeds(const std::string& Target, const std::string& Folder)
{
    std::vector<TSeedFile> files;
    auto write = [&](const std::string& name, std::vector<std::unique_ptr<TCatItem>> items, TFileVerInfo* signatures,
                     bool older) {
        files.push_back({name, WriteCatalog(std::move(items), Folder + "/" + name, signatures, older)});
    };
    if (Target == "fittings") {
        write("every-class.dzt", EveryFitting(false), DztFileVerInfo(), false);
        write("every-class-older.dzt", EveryFitting(true), DztFileVerInfo()->OlderSet, true);
    } else if (Target == "materials") {
        write("every-class.mla", EveryMaterial(), BCMatLamFileVerInfo(), false);
        write("every-class.mr", EveryMaterial(), BCMatRFileVerInfo(), false);
    }
    return files;
}

}  // namespace fuzzseeds
