#pragma once
// What the older catalog-file fuzz targets do with one input, shared with the tests that replay
// the inputs they found. Each target stands for one older catalog file the program opens, named
// by the file: the input becomes that file in a folder of its own and is opened as the main
// window's start-up opens it. The holder of the older catalogs reads its files (fittings, Kv
// data, radiator fittings, radiators, pipes, materials) and each item it lists is then looked up
// by its symbol as the calculation and the dialogs look items up; the block catalogs are read by
// the block keeper, their pictures painted, written back and read again; the system blocks are
// read by the drawing module. Nothing may fault; what a file lacks is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Picture16Harness.h"
#include "CatalogFolderInput.h"
#include "app/Units.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "tables/Kat0.h"
#include "catalog16/KatMat.h"
#include "model/PictureKatItems.h"
#include "model/Wizards.h"
#include "tables/Katalog.h"
#include "graph/DMGraph.h"
#include "platform/rtl/Exceptions.h"

namespace fuzzcat16 {

// One older catalog file: its name as the program opens it, and how the program reads it.
struct TKind {
    std::string_view Name;
    std::string_view FileName;
    void (*Run)(const std::string& Folder);
};

inline void AskItem(TKatItem* item)
{
    if (!item) return;
    (void)item->GetSymbol();
    (void)item->GetDisplaySymbol();
    (void)item->GetDescription();
    (void)item->GetProducer();
    (void)item->GetTypeName();
    (void)item->GetBitmap();
}

// Of the last input: the items its file listed, and how many of them the look-ups found.
struct TState {
    const TKind* Kind = nullptr;
    std::string Folder;
    int32_t Listed = 0, Found = 0;
};

inline TState& State()
{
    static TState state;
    return state;
}

// The holder opened over the folder as the main window opens it; each item of the catalog the
// file filled is looked up by its symbol.
template <class TFind>
void HolderRun(const std::string& Folder, TKat0* (*Listed)(TDaneKat&), TFind Find)
{
    TDaneKat* const previous = DaneKat;
    {
        TDaneKat holder(Folder);
        DaneKat = &holder;
        try {
            holder.OpenFiles();
            holder.KeepDefaultPipes();
            TKat0& listed = *Listed(holder);
            std::vector<std::string> symbols;
            for (int32_t i = 0; i < listed.GetCount(); ++i) symbols.push_back(listed.Item(i)->GetSymbol());
            State().Listed = static_cast<int32_t>(symbols.size());
            for (const std::string& symbol : symbols) {
                try {
                    TKatItem* item = Find(holder, symbol);
                    AskItem(item);
                    if (item) ++State().Found;
                } catch (const Exception&) {
                    // An entry the index could place but not read whole: refused.
                }
            }
        } catch (const Exception&) {
        }
        DaneKat = previous;
    }
}

// The block catalogs as the start-up reads them (the program's folder and the user's), each
// block's picture painted as the catalog dialog shows it; a catalog read whole is written back
// to the user's folder and reads again with the same blocks.
inline void BlocksRun(const std::string& Folder)
{
    const std::string user = Folder + "/user";
    std::filesystem::remove_all(user);
    std::filesystem::create_directories(user);
    TVizards blocks;
    blocks.LoadAll(Folder, user);
    TKatalog& read = *blocks.Catalogs[0];
    State().Listed = read.GetCount();
    for (int32_t i = 0; i < read.GetCount(); ++i) {
        AskItem(read.Item(i));
        if (auto* block = dynamic_cast<TVectPictureKatItem*>(read.Item(i)); block && block->Picture) {
            block->Picture->AfterLoad();
            fuzzpic16::PaintSmall(*block->Picture);
            ++State().Found;
        }
    }
    if (read.LoadFailed) return;
    read.Modified = true;
    blocks.SaveAll();
    TVizards again;
    again.LoadAll(Folder, user);
    if (again.Catalogs[0]->LoadFailed || again.Catalogs[0]->GetCount() != read.GetCount()) std::abort();
}

// The system blocks as the drawing module reads them at start.
inline void SystemBlocksRun(const std::string& Folder)
{
    DM_Graph->LoadSystemBlocks(Folder + "/System.sbl");
    TCustomCat& read = *DM_Graph->Cat_SystemBlocks;
    State().Listed = read.GetCount();
    for (int32_t i = 0; i < read.GetCount(); ++i) {
        TCatItem* item = read.GetItem(i);
        (void)item->GetSymbol();
        (void)item->GetDisplaySymbol();
        (void)item->GetDescription();
        ++State().Found;
    }
}

inline const std::vector<TKind>& Kinds()
{
    static const std::vector<TKind> kinds = {
        {"globaldzt", "GLOBAL.DZT",
         [](const std::string& Folder) {
             HolderRun(Folder, [](TDaneKat& h) -> TKat0* { return h.FittingIndex.get(); },
                       [](TDaneKat& h, const std::string& s) -> TKatItem* { return h.FindFitting(s); });
         }},
        {"grzejnikdzt", "GRZEJNIK.DZT",
         [](const std::string& Folder) {
             HolderRun(Folder, [](TDaneKat& h) -> TKat0* { return h.RadiatorFittings.get(); },
                       [](TDaneKat& h, const std::string& s) { return h.FindRadiatorFitting(s); });
         }},
        {"globaldzl", "GLOBAL.DZL",
         [](const std::string& Folder) {
             HolderRun(Folder, [](TDaneKat& h) -> TKat0* { return h.KvData.get(); },
                       [](TDaneKat& h, const std::string& s) -> TKatItem* { return h.FindKvData(s); });
         }},
        {"grzejnikgrz", "GRZEJNIK.GRZ",
         [](const std::string& Folder) {
             HolderRun(Folder, [](TDaneKat& h) -> TKat0* { return h.RadiatorIndex.get(); },
                       [](TDaneKat& h, const std::string& s) { return h.FindRadiator(s); });
         }},
        {"matlam", "MatLam.MLA",
         [](const std::string& Folder) {
             HolderRun(Folder, [](TDaneKat& h) -> TKat0* { return h.KatMatLam.get(); },
                       [](TDaneKat& h, const std::string& s) -> TKatItem* { return h.FindMaterial(s); });
         }},
        {"matr", "MatR.MR",
         [](const std::string& Folder) {
             HolderRun(Folder, [](TDaneKat& h) -> TKat0* { return h.KatMatR.get(); },
                       [](TDaneKat& h, const std::string& s) -> TKatItem* { return h.FindMaterial(s); });
         }},
        {"bloki", "BLOKI0.BLO", BlocksRun},
        {"systemsbl", "System.sbl", SystemBlocksRun},
    };
    return kinds;
}

// startedUnits: the program's units run already (the tests' start-up); else they are started
// here, as the program starts them.
inline void Setup(const std::string& folder, std::string_view name, bool startedUnits)
{
    fuzzcatinput::SetupKind(State(), Kinds(), [name](const TKind& k) { return k.Name == name; }, folder + "/catalogs16",
                            startedUnits);
}

inline void RunInput(const uint8_t* data, size_t size)
{
    const TKind& kind = *State().Kind;
    fuzzcatinput::WriteInput(State().Folder, kind.FileName, data, size);
    State().Listed = State().Found = 0;
    kind.Run(State().Folder);
}

// The modules as the replaying tests' neighbours expect them.
inline void Restore()
{
    if (State().Kind && State().Kind->Name == "systemsbl")
        DM_Graph->LoadSystemBlocks(CatalogFileIn(CatalogDataFolder(), "System.sbl"));
}

}  // namespace fuzzcat16
