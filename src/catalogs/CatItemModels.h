#pragma once
// The data models of building materials and construction layers: a model symbol, a thickness
// and a data object with two texts (a supplement and a description).
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DatModel.h"

class TCustomGBXMLData : public TLinesItem {
public:
    TCustomGBXMLData() = default;
    explicit TCustomGBXMLData(TObjectStream& S);
    void Store(TObjectStream& S) override;
    bool IsEmpty() const override;
    void GetCopy(TStreamableObject*& Target) const override;

    int32_t Value = 0;
};

class TCatMatGBXMLData : public TCustomGBXMLData {
public:
    TCatMatGBXMLData() = default;
    explicit TCatMatGBXMLData(TObjectStream& S);
    void Store(TObjectStream& S) override;
    bool IsEmpty() const override;
    void GetCopy(TStreamableObject*& Target) const override;

    // The supplement shown after the description, and the description.
    std::string Text1;
    std::string Text2;
};

class TCustomDatDModel : public TCustomDatModel {
public:
    TCustomDatDModel() = default;
    TCustomDatDModel(TObjectStream& S, const TDataReader& Reader);
    void Store(TObjectStream& S) override;
    bool IsEmpty() const override;
    void GetCopy(TStreamableObject*& Target) const override;

    double GetThickness() const { return FThickness; }
    void SetThickness(double Value) { FThickness = Value; }
    // The data object's texts; empty without one.
    TCatMatGBXMLData* GetMatData() const { return dynamic_cast<TCatMatGBXMLData*>(FData.get()); }

protected:
    double FThickness = EmptyReal;
};

class TCatMatItemModel : public TCustomDatDModel {
public:
    TCatMatItemModel() = default;
    explicit TCatMatItemModel(TObjectStream& S);
    void GetCopy(TStreamableObject*& Target) const override;
    std::unique_ptr<TLinesItem> NewData() const override;
};

class TDatBCMatLayerModelData : public TCustomDatDModel {
public:
    TDatBCMatLayerModelData() = default;
    explicit TDatBCMatLayerModelData(TObjectStream& S);
    void GetCopy(TStreamableObject*& Target) const override;
    std::unique_ptr<TLinesItem> NewData() const override;
};
