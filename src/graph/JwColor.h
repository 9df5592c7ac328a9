#pragma once
// The entries of the system colours catalog: a symbol, a colour and a description. The colour
// index that graph objects store is an entry's line number in that catalog.
#include <cstdint>
#include <string>

#include "datafw/CatItemKinds.h"
#include "platform/gui/Graphics.h"

class TCustomJwColor : public TSDCatItem {
public:
    TCustomJwColor() = default;
    // No colour of its own: the class library's "none".
    virtual TColor GetColor() const { return 0x1FFFFFFF; }
    virtual void SetColor(TColor) {}
    // The line number the drawing module gives it: 0 for its catalog's first entry.
    int32_t LP = 0;
};

class TJwColor : public TCustomJwColor {
public:
    TJwColor() = default;
    // The values of the colour record (EObjectStream before the graph units made it).
    explicit TJwColor(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 386; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    TColor GetColor() const override { return FColor; }
    void SetColor(TColor Value) override { FColor = Value; }

private:
    TColor FColor = 0;
};

// Publishes the colour the colour record binds to (start-up).
void RegisterJwColorProperties();

class TJwDBRecord;
// The colour record: the entry's line number (PF_LP, computed, not stored), symbol
// (PF_ColorSymbol), colour (PF_Color) and description (PF_ColorDescription). Made and freed
// with the graph units; nil outside them.
void CreateJwColorRecord();
void FreeJwColorRecord();
TJwDBRecord* JwColorRecord();

class TCustomCat;
class TFileVerInfo;
// Reads a colours file into the catalog (unsorted, no message: a missing, damaged or foreign
// file leaves it empty), pads it with empty entries to 256, attaches the entries and numbers
// them 0, 1, 2 ... in catalog order.
void LoadColorsCatalog(TCustomCat& Cat, const std::string& FileName, TFileVerInfo* Signatures);
