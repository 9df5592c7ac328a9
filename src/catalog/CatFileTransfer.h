#pragma once
// Catalog files read into or written from a catalog's list: the catalog that carries the items
// meanwhile, the file dialog as the catalog sets it up and the signatures its files may carry.
#include <cstdint>
#include <memory>
#include <string>

#include "datafw/CustomCat.h"

class TFileVerInfo;
class TOpenDialog;

// The catalog in the middle of an import or export: never the catalog of the items it holds.
class TCatEditTransferCat {
public:
    TCatEditTransferCat(TCustomCat* Cat, int32_t Capacity) : FCat(Cat->CreateEmpty(nullptr, Capacity))
    {
        FCat->SetSortMode(0);
    }
    ~TCatEditTransferCat() { FCat->DetachAll(); }
    TCatEditTransferCat(const TCatEditTransferCat&) = delete;
    TCatEditTransferCat& operator=(const TCatEditTransferCat&) = delete;
    TCustomCat* operator->() const { return FCat.get(); }
    TCustomCat* Get() const { return FCat.get(); }

private:
    std::unique_ptr<TCustomCat> FCat;
};

// The catalog's file dialog settings; true and the chosen name when the user chose a file.
bool CatEditAskFileName(TOpenDialog& Dialog, TCustomCat* Cat, const std::string& Title, std::string& Name);
// The catalog's own file signatures, else the standard ones.
TFileVerInfo* CatEditSignatures(TCustomCat* Cat);
