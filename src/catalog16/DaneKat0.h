#pragma once
// The producers and materials data set under the holder of the older catalog data: the producers
// catalog, the homogeneous materials and the inhomogeneous layers, with the user's own materials
// merged in from the user files and written back to them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/HvFileStream.h"

class TKatItem;
class TKatalog;
class TKatMatLam;
class TKaTMatR;
class TMatItem;
class TObjectStream16;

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
    // Takes a project's own materials over, emptying both catalogs given: a material of a symbol
    // the program holds as the user's own replaces it, one of a predefined symbol is dropped, one
    // of a new symbol joins the catalog of its kind. Anything but a material is dropped.
    void MergeProjectMaterials(TKatalog& layered, TKatalog& resistance);
    // Clears the marks that storing a construction's layers sets on the materials they use.
    void ClearUsedMarks();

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

// After the constructions of a project or results file were stored: the user's own materials
// their layers marked, the layered ones and then the resistance ones, as two catalog bodies
// (empty without a holder). Answers where each body begins; the marks are cleared again.
struct TUsedMaterialsPositions {
    int32_t Layered = 0;
    int32_t Resistance = 0;
};
TUsedMaterialsPositions StoreUsedMaterials(TObjectStream16& s);
