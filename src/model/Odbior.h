#pragma once
// Receivers: the base of every heat receiver on the installation picture and the base of the
// receivers with a second pair of connections (flat stations, hot-water tanks).
#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"
#include "model/Zcgrz.h"

class TOdbiornik : public TZCGrzObject {
public:
    TOdbiornik() = default;
    TOdbiornik(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TZCGrzObject(X1, Y1, X2, Y2) {}

    void SetResultValue(double value) { ResultValue = value; }

    // Height of the text band above the symbol and width of the symbol, for the hit test.
    int32_t TextHeight = 20;
    int32_t SymbolWidth = 25;
    // Kept with the receiver by the calculation or the results reader; empty until then.
    double ResultValue = EmptyReal;
    double AddedPressure = 0;
};

class TReciver4Connectors : public TOdbiornik {
public:
    TReciver4Connectors() = default;
    TReciver4Connectors(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TOdbiornik(X1, Y1, X2, Y2) {}
    // Leaves the second pair's nodes, which list the receiver without owning it.
    ~TReciver4Connectors() override;

    // The section's record, then the catalog symbol, the ids of the second pair's nodes and
    // the mirrored flag. The second nodes stay empty until ResolveLinks.
    void Load(TObjectStream16& s) override;
    // Takes the second pair's ids from its nodes (-1 for none) before writing.
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The section's nodes, then the second pair's; an id that names no connector leaves the
    // slot empty.
    void ResolveLinks() override;
    void DetachObject(TGraphObject16* obj) override;
    void OwnerRemoved(TGraphObject16* owner) override;

    // Upper-cased; a changed symbol drops the cached catalog item.
    virtual void SetSymbol(const std::string& value);
    virtual bool HasSecondConnectorPair() { return true; }

    std::string Symbol;
    v16::TConnector* SecondSupplyNode = nullptr;
    v16::TConnector* SecondReturnNode = nullptr;
    int32_t SecondSupplyNodeId = -1;
    int32_t SecondReturnNodeId = -1;
    // Cache of the catalog item that matches Symbol (not owned).
    const void* CatalogItem = nullptr;

protected:
    // Copies the receiver's part into a copy that the subclass made.
    void CopyReceiverTo(TReciver4Connectors& copy) const;
};
