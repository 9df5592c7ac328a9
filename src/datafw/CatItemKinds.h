#pragma once
// The ladder of catalog item kinds that the product catalogs derive from: a symbol, then
// descriptions, a producer, and the picture and block symbols. Each kind reads and writes its
// own fields after its base's in the three record forms; where a kind has no operation of its
// own for a form, its fields are absent from that form.
#include <string>

#include "datafw/CatItems.h"

class TSCatItem : public TCatItem {
public:
    TSCatItem() = default;
    explicit TSCatItem(TObjectStream& S);
    TSCatItem(TObjectStream& S, TLoad16 t);
    TSCatItem(TObjectStream& S, TLoadVersioned t);
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    // The symbol, or the second symbol when the symbol is empty.
    std::string GetProdSymbol() override;
    std::string_view ProdSymbolView(std::string& Scratch) override;
    // Trimmed; a changed symbol is stored and the users are told.
    void SetProdSymbol(const std::string& Value) override;

protected:
    std::string FSymbol;
};

class TSDCatItem : public TSCatItem {
public:
    TSDCatItem() = default;
    explicit TSDCatItem(TObjectStream& S);
    TSDCatItem(TObjectStream& S, TLoad16 t);
    TSDCatItem(TObjectStream& S, TLoadVersioned t);
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    std::string GetD_Description() override { return FDescription; }
    // The first line, trimmed.
    void SetDescription(const std::string& Value) override;
    std::string GetD_AddDescription() override { return FAddDescription; }
    void SetD_AddDescription(const std::string& Value) override;

    // The display symbol with its number advanced within the catalog's symbol length; empty when
    // the symbol cannot be numbered.
    std::string GetNextSymbol();
    // Takes the next symbol; false (and nothing changed) when there is none.
    bool TakeNextSymbol();

protected:
    std::string FDescription;
    std::string FAddDescription;
};

class TSDPCatItem : public TSDCatItem {
public:
    TSDPCatItem() = default;
    explicit TSDPCatItem(TObjectStream& S);
    TSDPCatItem(TObjectStream& S, TLoad16 t);
    TSDPCatItem(TObjectStream& S, TLoadVersioned t);
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    std::string GetProducer() override { return FProducer; }
    void SetProducer(const std::string& Value) override;

protected:
    std::string FProducer;
};

class TSDPPicCatItem : public TSDPCatItem {
public:
    TSDPPicCatItem() = default;
    explicit TSDPPicCatItem(TObjectStream& S);
    TSDPPicCatItem(TObjectStream& S, TLoad16 t) : TSDPCatItem(S, t) {}
    TSDPPicCatItem(TObjectStream& S, TLoadVersioned t);
    void Store(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    std::string GetPictureSymbol() override { return FPictureSymbol; }
    void SetPictureSymbol(const std::string& Value) override;

protected:
    std::string FPictureSymbol;
};

class TSDPBloCatItem : public TSDPCatItem {
public:
    TSDPBloCatItem() = default;
    explicit TSDPBloCatItem(TObjectStream& S);
    TSDPBloCatItem(TObjectStream& S, TLoad16 t) : TSDPCatItem(S, t) {}
    TSDPBloCatItem(TObjectStream& S, TLoadVersioned t) : TSDPCatItem(S, t) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    std::string GetBlockForDiagramSymbol() override { return FBlockForDiagram; }
    void SetBlockForDiagramSymbol(const std::string& Value) override;
    std::string GetBlockForPlanSymbol() override { return FBlockForPlan; }
    void SetBlockForPlanSymbol(const std::string& Value) override;

protected:
    std::string FBlockForDiagram;
    std::string FBlockForPlan;
};

class TSDPPicBloCatItem : public TSDPBloCatItem {
public:
    TSDPPicBloCatItem() = default;
    explicit TSDPPicBloCatItem(TObjectStream& S);
    TSDPPicBloCatItem(TObjectStream& S, TLoad16 t) : TSDPBloCatItem(S, t) {}
    TSDPPicBloCatItem(TObjectStream& S, TLoadVersioned t) : TSDPBloCatItem(S, t) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    std::string GetPictureSymbol() override { return FPictureSymbol; }
    void SetPictureSymbol(const std::string& Value) override;

protected:
    std::string FPictureSymbol;
};
