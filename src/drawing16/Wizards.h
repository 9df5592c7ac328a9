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

    // Reads BLOKI0.BLO to BLOKI10.BLO from the folder (found ignoring case).
    void LoadAll(const std::string& folder);
    // Writes catalogs 0 to 9 that changed, and empty ones whose file was read or did not exist.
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
    // Whether an empty catalog may be written: its file was read, or there was none.
    std::array<bool, CatalogCount> FMayWriteEmpty{};
};

// The one instance of the run (nil until the start-up makes it).
extern TVizards* Vizards;
