#pragma once
// The keeper of the block catalogs: the eleven catalogs read at start-up and written back at
// the end, the block catalog dialog for each, new blocks made from a drawing's selection, and
// the storeys wizard with its settings.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"

class TIntSet;
class TKat0;
class TKatalog;
class TVectPicture16;
class TWizStrData;

class TVizards : public TObject {
public:
    static constexpr int CatalogCount = 11;
    // The cabinets catalog, never written back.
    static constexpr int CabinetsIndex = 10;

    TVizards();
    ~TVizards() override;

    // Reads BLOKI0.BLO to BLOKI10.BLO (found ignoring case): the user's own copy in userFolder,
    // else the program's in folder; catalogs are written back to userFolder only ("" writes none).
    void LoadAll(const std::string& folder, const std::string& userFolder);
    // Writes catalogs 0 to 9 into the user's folder: those that changed, and empty ones read from
    // the user's own file. A catalog with no file of its own and no change is not written.
    void SaveAll();
    // Answers true when a block was picked (it is then on the drawing clipboard).
    bool ShowCatalog(TComponent* form, const std::string& title, bool systemCat, const TIntSet* typeSet,
                     TKat0* catalog);
    // Catalogs 0 to 9 with their titles.
    bool ShowCatalogN(TComponent* form, int index);
    bool ShowCabinets(TComponent* form, const TIntSet* typeSet);
    // A new block of the picture's selection in catalog catalogIndex (-1 asks for it).
    void MakeBlock(TComponent* form, TVectPicture16& picture, int catalogIndex);
    // The storeys wizard; true when it closed with OK (its drawing is on the drawing clipboard).
    bool ShowStoreysWizard(TComponent* form);

    static std::string CatalogTitle(int index);
    TKat0* Catalog(int index) const;

    std::unique_ptr<TWizStrData> StrData;
    std::array<std::unique_ptr<TKatalog>, CatalogCount> Catalogs;

private:
    // Where each catalog is written back (empty: nowhere).
    std::array<std::string, CatalogCount> FTargets;
    // Whether an empty catalog may be written: it was read from the user's own file.
    std::array<bool, CatalogCount> FMayWriteEmpty{};
};

// The one instance of the run (nil until the start-up makes it).
extern TVizards* Vizards;
