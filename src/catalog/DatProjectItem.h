#pragma once
// The generic project item of the newer object model: a data item with a display symbol, a
// type, a state and remarks of its own that may refer to a catalog item. The least its
// descendants in the catalogs need; the receivers model completes it.
#include <cstdint>
#include <string>

#include "foundation/DatObjects.h"
#include "foundation/EmptyValues.h"
#include "platform/rtl/SysUtils.h"

class TCatItem;
class TCustomCat;

// Where a drawn item stands, for its hint: X and Y in metres of its layer, and its layer's name
// and state.
struct TProjectItemPlace {
    double X = 0;
    double Y = 0;
    std::string Layer;
};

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
    // The key this item gives the labels of its graphics; 0 here.
    virtual int32_t GetLabelKey() { return 0; }
    // Called after the symbol changed and the link was dropped.
    virtual void RefreshCatItem() {}
    // The catalog item's user list; nil is ignored.
    void AcquireCatItem(TCatItem* Item);
    void ReleaseCatItem(TCatItem* Item);

    // The catalog of the catalog item; none without one.
    TCustomCat* GetCatalog();
    // The item whose symbols the item shows.
    virtual TCatItem* GetDisplayCatItem() { return GetCatItem(); }
    // The item's own values, for descendants that keep them; empty here, and writing them does
    // nothing.
    virtual std::string GetD_Description() { return {}; }
    virtual void SetD_Description(const std::string&) {}
    virtual std::string GetD_ProducerDisplaySymbol() { return {}; }
    virtual void SetD_ProducerDisplaySymbol(const std::string&) {}
    virtual std::string GetD_CatSymbol() { return {}; }
    virtual void SetD_CatSymbol(const std::string&) {}
    virtual std::string GetD_Size() { return {}; }
    virtual void SetD_Size(const std::string&) {}
    // The catalog item's values when linked, else the item's own.
    virtual std::string GetDescription();
    std::string GetProducerSymbol();
    virtual std::string GetProducerDisplaySymbol();
    // The values the item's results carry: the item's own here. Descendants that keep result
    // values of their own take the writes; here they do nothing.
    virtual std::string GetR_CatSymbol() { return GetCatSymbol(); }
    virtual void SetR_CatSymbol(const std::string&) {}
    virtual std::string GetR_Description() { return GetDescription(); }
    virtual void SetR_Description(const std::string&) {}
    virtual std::string GetR_ProducerDisplaySymbol() { return GetProducerDisplaySymbol(); }
    virtual void SetR_ProducerDisplaySymbol(const std::string&) {}
    virtual std::string GetR_Size() { return GetSize(); }
    virtual void SetR_Size(const std::string&) {}
    virtual double GetR_Price() { return R_Price; }
    virtual double GetR_ItemPrice() { return R_ItemPrice; }
    std::string GetCatSymbol() override { return GetD_CatSymbol(); }
    std::string GetSize() override { return GetD_Size(); }
    int32_t GetTyp() override;
    bool GetFVisible() override;
    std::string GetPlainCaption() override { return GetDisplaySymbol(); }
    std::string GetPlainHint() override { return GetDescription(); }
    TObject* GetDisplayBitmap() override;
    TObject* GetSecondBitmap() override;
    bool HasItemInfo() override;
    bool HasProducer() override;
    // Asked of the display catalog item when there is one; a call arriving while the item is
    // already answering gets the plain answer.
    std::string GetR_DisplaySymbol() override;
    std::string GetSortSymbol() override;
    // A change drops the results: no price.
    void NotifyRootChanged() override;
    // Emptied: no display symbol.
    void Clear() override;
    // The hint text: the symbol, the place (for a drawn item), producer and description; with a
    // catalog, prefixed by the picture reference that names the catalog by its live number.
    std::string GetObjectHint(const TProjectItemPlace* place = nullptr);

    double R_ItemPrice = 0;
    double R_Price = EmptyReal;

protected:
    std::string FDisplaySymbol;
    std::string StoredSymbolLine;

private:
    // The display catalog item's answer; false without one or while already asking it.
    bool AskDisplayCatItem(std::string (TCatItem::*Ask)(), std::string& Answer);
    bool FAnswering = false;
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
    // A changed type is kept and the item brought up to date.
    void SetTyp(int32_t Value) override;
    void NotifyRootChanged() override;
    // The result's catalog symbol when not blank, else the catalog symbol.
    std::string GetR_CatSymbol() override { return Trim(R_CatSymbol).empty() ? GetCatSymbol() : R_CatSymbol; }
    void SetR_CatSymbol(const std::string& Value) override { R_CatSymbol = Trim(Value); }
    // Emptied: no symbol, state, remarks or type.
    void Clear() override;

    std::string R_CatSymbol;

protected:
    uint8_t FState = 255;
    std::string FRemarks;
    int32_t FTyp = EmptyInt;
};

// The result side of the generic project item: a display symbol and an item price.
class TResCustomProjectItem : public TResObject {
public:
    TResCustomProjectItem() = default;
    explicit TResCustomProjectItem(TObjectStream& S) : TResObject(S) { ReadFields(S); }
    TResCustomProjectItem(TObjectStream& S, TLoadVersioned t) : TResObject(S, t) { ReadFields(S); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    // The catalog item and the data object a descendant may stand for; none here.
    virtual TCatItem* GetCatItem() { return nullptr; }
    virtual TDatCustomProjectItem* GetDataObject() { return nullptr; }
    // The key this item gives the labels of its graphics; 0 here.
    virtual int32_t GetLabelKey() { return 0; }
    TCustomCat* GetCatalog();
    // Asked of the data object first, then of the catalog item; empty without both.
    virtual std::string GetProducerDisplaySymbol();
    virtual std::string GetDescription();
    std::string GetD_DisplaySymbol() override { return DisplaySymbol; }
    double GetItemPrice() override { return ItemPrice; }
    void SetItemPrice(double Value) override { ItemPrice = Value; }

    std::string DisplaySymbol;
    double ItemPrice = EmptyReal;

private:
    void ReadFields(TObjectStream& S);
};
// The type, state, remarks and catalog symbol of a result.
class TResProjectItem : public TResCustomProjectItem {
public:
    TResProjectItem() = default;
    explicit TResProjectItem(TObjectStream& S) : TResCustomProjectItem(S) { ReadFields(S); }
    // A data item's result record (StoreVersioned) read back: its display symbol, price, type,
    // state, remarks and result catalog symbol.
    TResProjectItem(TObjectStream& S, TLoadVersioned t) : TResCustomProjectItem(S, t) { ReadFields(S); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    int32_t Typ = EmptyInt;
    // 255: unset.
    uint8_t State = 255;
    std::string Remarks;
    std::string CatSymbol;
    int32_t GetTyp() override { return Typ; }
    void SetTyp(int32_t Value) override { Typ = Value; }
    int32_t GetState() override { return State == 255 ? EmptyInt : State; }
    // Empty or outside 0 to 255 stores 255.
    void SetState(int32_t Value) override;
    std::string GetRemarks() override { return Remarks; }
    std::string GetCatSymbol() override { return CatSymbol; }

private:
    void ReadFields(TObjectStream& S);
};

// Publishes the four classes' properties, by which record fields and tables read and write them
// (start-up).
void RegisterProjectItemProperties();
