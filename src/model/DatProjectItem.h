#pragma once
// The generic project item of the newer object model: a data item with a display symbol, a
// type, a state and remarks of its own that may refer to a catalog item. The least its
// descendants in the catalogs need; the receivers model completes it.
#include <cstdint>
#include <string>

#include "foundation/DatObjects.h"
#include "foundation/EmptyValues.h"

class TCatItem;

class TDatCustomProjectItem : public TDatObject {
public:
    TDatCustomProjectItem() = default;
    // The display text: with a tab, the part before it goes to Symbol and the part after it is
    // the display symbol; else all of it is the display symbol. StoredSymbolLine keeps it whole.
    explicit TDatCustomProjectItem(TObjectStream& S);
    // The older records hold none of the item's own fields.
    TDatCustomProjectItem(TObjectStream& S, TLoad16 t) : TDatObject(S, t) {}
    // The catalog item's symbol, a tab and the display symbol when linked and they differ;
    // else the display symbol alone.
    void Store(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    bool IsEmpty() const override;
    void GetCopy(TStreamableObject*& Target) const override;

    std::string GetD_DisplaySymbol() override { return FDisplaySymbol; }
    // Trimmed; a changed symbol drops the catalog item, which is then resolved anew.
    void SetD_DisplaySymbol(const std::string& Value) override;
    void SetSymbol(const std::string& Value) override { SetD_DisplaySymbol(Value); }

    virtual TCatItem* GetCatItem() { return nullptr; }
    virtual void SetCatItem(TObject*) {}
    // Called after the symbol changed and the link was dropped.
    virtual void RefreshCatItem() {}
    // The catalog item's user list; nil is ignored.
    void AcquireCatItem(TCatItem* Item);
    void ReleaseCatItem(TCatItem* Item);

    double R_ItemPrice = 0;
    double R_Price = EmptyReal;

protected:
    std::string FDisplaySymbol;
    std::string StoredSymbolLine;
};

class TDatProjectItem : public TDatCustomProjectItem {
public:
    TDatProjectItem() = default;
    explicit TDatProjectItem(TObjectStream& S);
    TDatProjectItem(TObjectStream& S, TLoad16 t) : TDatCustomProjectItem(S, t) {}
    void Store(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    bool IsEmpty() const override;
    void GetCopy(TStreamableObject*& Target) const override;

    // The empty integer for the unset byte (255); a negative value stores 255.
    int32_t GetD_State() const { return FState == 255 ? EmptyInt : FState; }
    void SetD_State(int32_t Value);
    int32_t GetState() override { return GetD_State(); }
    std::string GetD_Remarks() override { return FRemarks; }
    void SetD_Remarks(const std::string& Value) override { FRemarks = Value; }
    std::string GetRemarks() override { return FRemarks; }
    // The own type; while unset, the catalog item's, which is then kept.
    int32_t GetTyp() override;
    void SetTyp(int32_t Value) override { FTyp = Value; }

    std::string R_CatSymbol;

protected:
    uint8_t FState = 255;
    std::string FRemarks;
    int32_t FTyp = EmptyInt;
};

// The result side of the generic project item: a display symbol and an item price, then the
// type, state, remarks and catalog symbol of the result.
class TResProjectItem : public TResObject {
public:
    TResProjectItem() = default;
    explicit TResProjectItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    std::string DisplaySymbol;
    double ItemPrice = EmptyReal;
    int32_t Typ = EmptyInt;
    // 255: unset.
    uint8_t State = 255;
    std::string Remarks;
    std::string CatSymbol;
    int32_t GetTyp() override { return Typ; }
    void SetTyp(int32_t Value) override { Typ = Value; }
    int32_t GetState() override { return State == 255 ? EmptyInt : State; }
    std::string GetRemarks() override { return Remarks; }
    std::string GetCatSymbol() override { return CatSymbol; }
};

