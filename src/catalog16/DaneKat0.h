#pragma once
// The producers and materials data set under the holder of the older catalog data: the producers
// catalog, the homogeneous materials and the inhomogeneous layers, with the user's own materials
// merged in from the user files and written back to them.
#include <functional>
#include <memory>
#include <string>

#include "foundation/HvFileStream.h"

class TKatItem;
class TKatalog;
class TKatMatLam;
class TKaTMatR;
class TMatItem;

class TDaneKat0 {
public:
    // Reads the main files of the catalog folder, merges the user files of the catalog folder
    // and, when it is another non-blank folder, of the user folder, and adds the air layers.
    TDaneKat0(const std::string& catalogFolder, const std::string& userFolder);
    virtual ~TDaneKat0();
    TDaneKat0(const TDaneKat0&) = delete;
    TDaneKat0& operator=(const TDaneKat0&) = delete;

    // The producer item of that symbol, or nullptr.
    TKatItem* FindProducer(const std::string& symbol);
    // The homogeneous material of that symbol, else the layer of it; nullptr when neither.
    TMatItem* FindMaterial(const std::string& symbol);
    // Writes the user's own materials (those not predefined) to "User.MLA" and "User.MR" of the
    // catalog folder and, when it is another non-blank folder, of the user folder.
    void SaveUserMaterials(const std::string& catalogFolder, const std::string& userFolder);

    std::string CatalogFolder;
    std::string UserFolder;
    std::unique_ptr<TKatalog> KatProd;
    std::unique_ptr<TKatMatLam> KatMatLam;
    std::unique_ptr<TKaTMatR> KatMatR;
    // Resolves a material symbol while result layers are read; the results reader sets it.
    std::function<void(const std::string& symbol, TMatItem*& material)> OnFindMaterial;

    FileSignatureTable16 ProdTable;
    FileSignatureTable16 MatLamTable;
    FileSignatureTable16 MatRTable;

private:
    void MergeUserFile(TKatalog& target, const std::string& fileName, FileSignatureTable16& table);
};

// The holder's materials, or nullptr while there is no holder.
TDaneKat0* MaterialsData();
