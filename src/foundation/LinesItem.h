#pragma once
// The common base of every item the program lists, shows in tables and trees, stores in
// catalogs or draws. Generic windows ask any item for its symbols, caption, hint, pictures,
// price, flags, tree position, linked object and data model through these operations; the
// base answers neutral defaults and each family of descendants overrides what it has.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"

class TComponent;
class TObjectCollection;
class TLinesItem;
class TCustomDatModel;

using TIntPair = std::pair<int32_t, int32_t>;
// Called by ForEachSubItem with the nesting level and the item.
using TSubItemRoutine = std::function<void(int32_t Level, TLinesItem* Item)>;

class TLinesItem : public TStreamableObject {
public:
    TLinesItem() = default;
    explicit TLinesItem(TObjectStream& S) : TStreamableObject(S) {}
    TLinesItem(TObjectStream& S, TLoad16 t) : TStreamableObject(S, t) {}
    TLinesItem(TObjectStream& S, TLoadVersioned t) : TStreamableObject(S, t) {}
    explicit TLinesItem(TObjectXMLStream& S) : TStreamableObject(S) {}

    // Identifier within the item's list; 0 or the empty integer when not assigned.
    int32_t Id = 0;

    bool IsEmpty() const override;

    virtual int32_t GetDataEnterSource() { return 0; }
    virtual int32_t GetState() { return 0; }
    virtual void SetState(int32_t) {}
    virtual void SetDataEnterSource(int32_t) {}
    virtual int32_t GetCatalogNumber() { return EmptyInt; }
    virtual TObject* GetOwnerObject() { return nullptr; }
    virtual std::string GetCatSymbol() { return {}; }
    virtual std::string GetExtraText() { return {}; }
    virtual std::string GetSize() { return {}; }
    virtual double GetPriceValue() { return EmptyReal; }
    virtual double GetItemPrice() { return EmptyReal; }
    virtual int32_t GetPriceCurrency() { return EmptyInt; }
    virtual void SetItemPrice(double) {}
    virtual void SetPriceCurrency(int32_t) {}
    virtual std::string GetPriceInfo() { return {}; }
    virtual std::string GetPriceInfo2() { return {}; }
    // The text of the unit "piece" (TextServices().LinesItemUnitText); empty while none is installed.
    virtual std::string GetUnitText();
    virtual void SetCatSymbol(const std::string&) {}
    virtual std::string GetRemarks() { return {}; }
    virtual void SetTyp(int32_t) {}
    virtual int16_t GetMoveScaleIndex() { return -1; }
    virtual int32_t GetTyp() { return EmptyInt; }
    virtual int32_t GetTypExt() { return GetTyp(); }
    virtual void SetTypExt(int32_t) {}
    virtual TObject* GetBitmap() { return nullptr; }
    virtual std::string GetCatalogText() { return {}; }
    virtual std::string GetCatalogText3() { return {}; }
    virtual std::string GetExtraText2() { return {}; }
    virtual std::string GetCatalogText2() { return {}; }
    virtual std::string GetListSymbol() { return GetDisplaySymbol(); }
    virtual TLinesItem* GetParentItem() { return nullptr; }
    virtual TLinesItem* GetPrevSibling() { return nullptr; }
    virtual TLinesItem* GetPrevSameRank() { return nullptr; }
    virtual TLinesItem* GetNextSibling() { return nullptr; }
    virtual TLinesItem* GetNextSameRank() { return nullptr; }
    virtual TLinesItem* GetPrevItem() { return nullptr; }
    virtual TLinesItem* GetNextItem() { return nullptr; }
    virtual void GetChildItems(bool EmptyFirst, TObjectCollection* Collection) {}
    virtual TLinesItem* GetRootItem();
    virtual TLinesItem* GetMainItem() { return this; }
    virtual bool GetNeedOrder() { return false; }
    virtual void SetNeedOrder(bool) {}
    virtual bool GetRemoved() { return false; }
    virtual bool GetShowInDEzu() { return true; }
    virtual bool GetDontShowInDEzu() { return !GetShowInDEzu(); }
    virtual bool GetNotUpdated() { return false; }
    virtual void SetNotUpdated(bool) {}
    virtual void SetShowInDEzu(bool) {}
    virtual void SetDontShowInDEzu(bool) {}
    virtual bool GetRecommended() { return false; }
    virtual void SetRecommended(bool) {}
    virtual bool GetIsDefault() { return false; }
    virtual void SetIsDefault(bool) {}
    virtual bool GetSelected() { return false; }
    virtual void SetSelected(bool) {}
    virtual bool GetFVisible() { return true; }
    virtual void SetVisible(bool) {}
    virtual void SetFVisible(bool) {}
    virtual bool GetDisabled() { return false; }
    virtual void SetDisabled(bool) {}
    virtual bool GetPredefinied() { return false; }
    virtual void SetPredefinied(bool) {}
    virtual bool GetUFRadSuitable() { return false; }
    virtual void SetUFRadSuitable(bool) {}
    virtual int32_t GetLineCount() { return 1; }
    virtual int16_t GetNestingRank() { return 0; }
    virtual uint16_t GetTreeLevel() { return 0; }
    virtual void SetTreeLevel(uint16_t) {}
    virtual TObject* GetTreeNode() { return nullptr; }
    virtual void SetTreeNode(TObject*) {}
    virtual std::string GetPlainCaption();
    virtual std::string GetUniqueSymbol();
    virtual TObject* GetDatModel() const { return nullptr; }
    virtual void CreateDatModel() {}
    virtual void FreeDatModel() {}
    virtual bool HasDatModel() const { return GetDatModel() != nullptr; }
    virtual bool ReservedFlag1() { return false; }
    virtual void ReservedSet1(int32_t) {}
    virtual bool GetModelInUse();
    virtual void SetModelInUse(bool On);
    virtual std::string GetExtraText3() { return {}; }
    virtual void ReservedSet2(int32_t) {}
    virtual int32_t ReservedNumber1() { return EmptyInt; }
    virtual void ReservedSet3(int32_t) {}
    virtual std::string GetModelSymbol();
    virtual TLinesItem* GetBaseItem() { return this; }
    virtual std::string GetPlainHint();
    virtual TObject* GetDisplayBitmap() { return GetBitmap(); }
    virtual TObject* GetSecondBitmap() { return nullptr; }
    virtual TObject* GetItemRecordBase() { return nullptr; }
    virtual TObject* GetItemRecord() { return GetItemRecordBase(); }
    virtual bool ReservedFlag2() { return false; }
    virtual std::string GetProdSymbol() { return GetD_DisplaySymbol(); }
    // GetProdSymbol without a copy where the item holds the text; Scratch holds it otherwise.
    virtual std::string_view ProdSymbolView(std::string& Scratch)
    {
        Scratch = GetProdSymbol();
        return Scratch;
    }
    virtual std::string GetSearchSymbol() { return GetProdSymbol(); }
    virtual uint32_t GetSymbolHash();
    virtual void SetSymbol(const std::string&) {}
    virtual std::string GetD_DisplaySymbol() { return {}; }
    virtual void SetD_DisplaySymbol(const std::string&) {}
    virtual std::string GetDisplaySymbol();
    // GetDisplaySymbol without a copy where the item holds the text; Scratch holds it otherwise.
    virtual std::string_view DisplaySymbolView(std::string& Scratch)
    {
        Scratch = GetDisplaySymbol();
        return Scratch;
    }
    virtual std::string GetSortSymbol() { return GetProdSymbol(); }
    virtual std::string GetR_DisplaySymbol() { return GetDisplaySymbol(); }
    virtual TObject* GetLinkedObject() { return this; }
    virtual void SetLinkedObject(TObject*) {}
    virtual TObject* GetLinkedObject2() { return GetLinkedObject(); }
    virtual void SetLinkedObject2(TObject*) {}
    virtual TLinesItem* GetLinkedItem() { return dynamic_cast<TLinesItem*>(GetLinkedObject()); }
    virtual int32_t GetObjectNumber() { return EmptyInt; }
    virtual int32_t GetIdentity();
    virtual void SetObjectNumber(int32_t) {}
    virtual int32_t GetErrorLevel() { return EmptyInt; }
    virtual void SetErrorLevel(int32_t) {}
    virtual int32_t ReservedNumber2() { return EmptyInt; }
    virtual void ReservedSet4(int32_t) {}
    virtual std::string GetCaption() { return GetDisplaySymbol(); }
    virtual std::string GetHint() { return GetCaption(); }
    virtual void SetCaption(const std::string&) {}
    virtual void SetHint(const std::string&) {}
    virtual void LinkIntoFormat(TLinesItem* Format) {}
    virtual void ItemsChanged() {}
    virtual bool CanModify() { return CanDelete(); }
    virtual bool IsAvailable() { return true; }
    virtual bool CanDelete() { return !GetPredefinied(); }
    virtual bool HasItemInfo() { return false; }
    virtual void Reset149() {}
    virtual void Assign150(TObject* Source, bool Flag) {}
    virtual void Clear();
    virtual bool HasProducer() { return false; }
    virtual void ProducerStep1(TComponent*) {}
    virtual void ProducerStep2(TComponent*) {}
    virtual int32_t ProducerQuery1(int32_t, int32_t, int32_t) { return 2; }
    virtual int32_t ProducerQuery2(int32_t, int32_t, int32_t, int32_t) { return 2; }
    virtual std::string GetLineText(int32_t Line, int32_t Column) { return {}; }
    virtual int32_t GetLineKind(int32_t Line) { return 1; }
    virtual void ForEachSubItem(int32_t Level, int32_t Extra, bool Flag, const TSubItemRoutine& Routine);
    virtual void AssignNumberId(int32_t& Counter);
    virtual void AssignHashId(int32_t& Counter);
    virtual void AssignObjectNumber(int32_t& Counter);
    virtual bool ReservedFlag4() { return true; }
    virtual bool ReservedFlag5() { return true; }
    virtual bool GetRootFlag(bool& Flag);
    virtual bool ReservedFlag6() { return true; }
    virtual bool ReservedFlag7() { return true; }
    virtual bool GetRootState(bool& Flag, TIntPair& Pair, int32_t Extra);
    virtual bool GetRootInfo(bool& Flag, TIntPair& Pair);
    virtual bool IsRootOk();
    virtual bool GetOwnerInfo(bool& Flag, TIntPair& Pair);
    virtual bool IsOwnerOk();
    virtual bool ShowError(TObject* ErrorItem) { return false; }
    virtual void NotifyRootChanged();
    virtual void Recompute() {}
    virtual void Changed();
    virtual void Recalc() { Recompute(); }
    virtual bool ReservedFlag8() { return true; }
    virtual void Update() {}
    virtual void ReservedStep1() {}
    virtual void ReservedStep2() {}
    virtual bool ReservedQuery2(int32_t) { return true; }
    virtual bool ReservedQuery3(int32_t) { return true; }
    virtual void PrepareAll(int32_t, int32_t, int32_t, int32_t) {}
    virtual void Prepare(int32_t, int32_t, int32_t, int32_t) {}
    virtual bool FindLine(int32_t& Line, TObject*& Record, TObject*& Item);
    // Data: the set of search fields, one bit per field (bits beyond 31 for the address fields).
    virtual bool MatchesText(const std::string& Text, uint32_t Options, uint64_t Data) { return false; }
    virtual bool Search(const void* Key, int32_t& Index) { return false; }
    virtual void ReservedStep3() {}
    virtual void ReservedStep4() {}
    virtual void ReservedStep5() {}
    virtual void ReservedStep6() {}
    virtual int32_t ReservedQuery4(int32_t, int32_t) { return 0; }
    // A catalog item this item uses tells it: 1 just before the catalog item goes (drop the
    // reference), 2 after its symbol changed (refresh what shows it).
    virtual void CatItemNotify(TLinesItem* Item, int32_t Code) {}

    TLinesItem* GetLinkedLineItem() { return dynamic_cast<TLinesItem*>(GetLinkedObject()); }
    bool HasRoot();
    bool HasOwnerInfo();
    void SetHasDatModel(bool On);
    void SetModelSymbol(const std::string& Text);
    std::string GetItemPriceStr();

private:
    // The data model as the model framework's class; raises EInvalidCast for any other object.
    TCustomDatModel* DatModel() const;
};

// Search key of the symbol-sorted collections: an item with only a symbol and a number.
class TSymbolLinesItem : public TLinesItem {
public:
    TSymbolLinesItem() = default;
    TSymbolLinesItem(std::string symbol, uint32_t number) : Symbol(std::move(symbol)), Number(number) {}

    std::string Symbol;
    uint32_t Number = 0;

    // Final, so the text and its view cannot part.
    std::string GetProdSymbol() final { return Symbol; }
    std::string_view ProdSymbolView(std::string&) final { return Symbol; }
    uint32_t GetSymbolHash() override { return Number; }
};

