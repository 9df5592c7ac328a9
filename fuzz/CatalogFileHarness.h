#pragma once
// What the catalog-file fuzz targets do with one input, shared with the tests that replay the
// inputs they found. Each target stands for one kind of catalog file the program opens, named by
// its extension: the input becomes that file in a folder of its own, and the catalog's data
// module opens it as the start-up does (the index over the file), finds each listed item as the
// program finds an item by its symbol (read whole through the file's header and class
// dispatch) and asks it for its texts; a product module then reads the whole file as its dialogs
// do. Nothing may fault; what a file lacks is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "CatalogFolderInput.h"
#include "app/Units.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog16/CatalogFolders.h"
#include "catalogs/CatCubicSplines.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/DMCatHotWaterTanks.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatPumpModules.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMCatRadiators.h"
#include "platform/rtl/Exceptions.h"

namespace fuzzcatfile {

// One kind of catalog file: the file's name as its module opens it, the module's open path for a
// folder, its index and full catalogs, and (for the product modules) the module itself.
struct TKind {
    std::string_view Ext;
    std::string_view FileName;
    void (*Open)(const std::string& Folder);
    TIndCat* (*Index)();
    TCustomCat* (*Full)();
    TDM_CustomDatCat* (*Module)();
};

template <class TModule, TModule*& Global>
TKind ProductKind(std::string_view Ext, std::string_view FileName)
{
    return {Ext, FileName,
            [](const std::string& Folder) {
                Global->DataFolder = Folder;
                Global->LoadCatalogs(1, false, true, true);
            },
            [] { return Global->IndCat; }, [] { return static_cast<TCustomCat*>(Global->Cat); },
            [] { return static_cast<TDM_CustomDatCat*>(Global); }};
}

template <class TModule, TModule*& Global, void (TModule::*Load)(const std::string&)>
TKind HolderKind(std::string_view Ext, std::string_view FileName)
{
    return {Ext, FileName, [](const std::string& Folder) { (Global->*Load)(Folder); },
            [] { return Global->IndCat(); }, [] { return static_cast<TCustomCat*>(Global->Cat()); },
            [] { return static_cast<TDM_CustomDatCat*>(nullptr); }};
}

// Every kind the program opens.
inline const std::vector<TKind>& Kinds()
{
    static const std::vector<TKind> kinds = {
        ProductKind<TDM_CatPumps, DM_CatPumps>("pum", "Pompy.pum"),
        ProductKind<TDM_CatPumpModules, DM_CatPumpModules>("mpo", "Moduly pompowe.mpo"),
        ProductKind<TDM_CatFlatStations, DM_CatFlatStations>("fst", "Wezly mieszkaniowe.fst"),
        ProductKind<TDM_CatHotWaterTanks, DM_CatHotWaterTanks>("hwt", "Zasobniki CWU.hwt"),
        ProductKind<TDM_CatHeatBuffers, DM_CatHeatBuffers>("hbuf", "Bufory cieplne.hbuf"),
        ProductKind<TDM_CatLowLossHeaders, DM_CatLowLossHeaders>("sph", "Sprzegla hydrauliczne.sph"),
        ProductKind<TDM_CatCubicSplines, DM_CatCubicSplines>("spl", "Katalog_Krzywych_Sklejanych.spl"),
        ProductKind<TDM_CatBCMatLam, DM_CatBCMatLam>("mla", "Materialy_Lambda.mla"),
        ProductKind<TDM_CatBCMatR, DM_CatBCMatR>("mr", "Materialy_R.mr"),
        HolderKind<TDM_CatRadiators, DM_CatRadiators, &TDM_CatRadiators::LoadCatalogs>("grz", "grzejnik.grz"),
        HolderKind<TDM_CatPipes, DM_CatPipes, &TDM_CatPipes::LoadCatalog>("rur", "Rury.rur"),
        HolderKind<TDM_CatDzt, DM_CatDzt, &TDM_CatDzt::LoadCatalog>("dzt", "Global.dzt"),
        {"pro", "Produc.pro",
         [](const std::string& Folder) {
             DM_CatProducers->DataFolder = Folder;
             DM_CatProducers->LoadCatalog();
         },
         [] { return DM_CatProducers->IndCat; }, [] { return static_cast<TCustomCat*>(DM_CatProducers->Cat); },
         [] { return static_cast<TDM_CustomDatCat*>(nullptr); }},
    };
    return kinds;
}

struct TState {
    const TKind* Kind = nullptr;
    std::string Folder;
    // Of the last input: the items its index listed, and how many of them were found whole.
    int32_t Listed = 0, Found = 0;
};

inline TState& State()
{
    static TState state;
    return state;
}

inline void AskItem(TCatItem* item)
{
    if (!item) return;
    (void)item->GetSymbol();
    (void)item->GetDisplaySymbol();
    (void)item->GetDescription();
    (void)item->GetProducer();
    (void)item->GetPictureSymbol();
}

// Points the kind's module at a folder of its own. startedUnits: the program's units run
// already (the tests' start-up); else they are started here, as the program starts them.
inline void Setup(const std::string& folder, std::string_view ext, bool startedUnits)
{
    fuzzcatinput::SetupKind(State(), Kinds(), [ext](const TKind& k) { return k.Ext == ext; }, folder + "/catalogs",
                            startedUnits);
}

// What a target asks of each item read whole besides its texts (the record targets ask what the
// calculation and the dialogs ask of an item of their kind).
using TItemQuestions = void (*)(TCatItem& item);

inline const TKind* KindOf(std::string_view ext)
{
    for (const TKind& k : Kinds())
        if (k.Ext == ext) return &k;
    return nullptr;
}

// The input as the kind's file in the folder, opened through the kind's module.
inline void RunFile(const TKind& kind, const std::string& folder, const uint8_t* data, size_t size,
                    TItemQuestions questions = nullptr)
{
    fuzzcatinput::WriteInput(folder, kind.FileName, data, size);
    kind.Open(folder);
    TIndCat* index = kind.Index();
    TCustomCat* full = kind.Full();
    if (!index || !full) std::abort();
    auto ask = [questions](TCatItem* item) {
        AskItem(item);
        if (item && questions) questions(*item);
    };
    // Each listed item as the program finds it by its symbol: read whole from the file.
    State().Listed = index->GetCount();
    State().Found = 0;
    for (int32_t i = 0; i < State().Listed; ++i) {
        const std::string symbol = index->GetItem(i)->GetSymbol();
        try {
            TCatItem* item = full->FindBySymbol(symbol, true);
            ask(item);
            if (item) ++State().Found;
        } catch (const Exception&) {
            // An entry the index could place but not read whole: refused.
        }
    }
    // The whole file, as a product module's dialogs read it.
    if (TDM_CustomDatCat* module = kind.Module()) {
        full->Close(false);
        module->LoadFullCatalog(0, false, true, true);
        for (int32_t i = 0; i < full->GetCount(); ++i) ask(full->GetItem(i));
    }
}

inline void RunInput(const uint8_t* data, size_t size) { RunFile(*State().Kind, State().Folder, data, size); }

// The module as the replaying tests' neighbours expect it: the catalog data folder read again
// when it was read before, else nothing read, as a module waiting for its loader.
inline void Restore(const TKind& kind, bool WasRead)
{
    kind.Full()->Close(false);
    if (WasRead) kind.Open(CatalogDataFolder());
    else if (TIndCat* index = kind.Index()) index->Close(false);
}

inline void Restore(bool WasRead) { Restore(*State().Kind, WasRead); }

// The record targets (fittings, pumps, materials): an input is a whole catalog file, opened as
// each of the target's kinds in turn (a file of another kind is refused at its header), and each
// item read whole is asked the target's questions.
struct TRecordFiles {
    std::string Folder;
    std::vector<const TKind*> Kinds;
};

inline TRecordFiles& RecordFiles()
{
    static TRecordFiles files;
    return files;
}

inline void SetupRecordFiles(const std::string& folder, std::initializer_list<std::string_view> exts,
                             bool startedUnits)
{
    if (!startedUnits) InitProgramUnits();
    RecordFiles().Folder = folder + "/catalogs";
    std::filesystem::create_directories(RecordFiles().Folder);
    RecordFiles().Kinds.clear();
    for (std::string_view ext : exts) {
        const TKind* kind = KindOf(ext);
        if (!kind) std::abort();
        RecordFiles().Kinds.push_back(kind);
    }
}

inline void RunRecordFile(const uint8_t* data, size_t size, TItemQuestions questions)
{
    for (const TKind* kind : RecordFiles().Kinds) RunFile(*kind, RecordFiles().Folder, data, size, questions);
}

}  // namespace fuzzcatfile
