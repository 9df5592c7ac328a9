#pragma once
// The data model a line item may own: a model symbol (a second way to find the item), an
// integer, and optionally a data object whose class the model kind chooses. Models are written
// inside their owner's record without a registration code: the owner knows the class.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/LinesItem.h"

class TCustomDatModel : public TLinesItem {
public:
    // Reads the data object of a model from the stream.
    using TDataReader = std::function<std::unique_ptr<TLinesItem>(TObjectStream&)>;

    TCustomDatModel() = default;
    // Reader builds the data object when the record says one follows; without a reader such a
    // record cannot be read (EObjectStream).
    TCustomDatModel(TObjectStream& S, const TDataReader& Reader);
    void Store(TObjectStream& S) override;
    bool IsEmpty() const override;
    void GetCopy(TStreamableObject*& Target) const override;

    bool HasData() const { return FData != nullptr; }
    // On makes a data object of the model's class when there is none; off frees it.
    void SetHasData(bool On);
    TLinesItem* GetData() const { return FData.get(); }
    // A new data object of the model's class; none in the base.
    virtual std::unique_ptr<TLinesItem> NewData() const { return nullptr; }

    std::string GetProdSymbol() override { return FSymbol; }
    void SetSymbol(const std::string& Value) override { FSymbol = Value; }

    int32_t Value = 0;

protected:
    std::string FSymbol;
    std::unique_ptr<TLinesItem> FData;
};
