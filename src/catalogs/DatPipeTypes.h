#pragma once
// The pipe types of a project (A, B, C ...), each bound to a pipe series, with one row per DN of
// the series. A stored override counts only while the text the designer typed for it is not
// empty; otherwise a type takes the project's and the module's settings, and a row its series
// row's values and its type's.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/EmptyValues.h"
#include "foundation/LinesItem.h"

class TCatPipeItem;
class TDatPipeType;
class TObjectCollection;
class TPipeDnItem;

// A stored value and the text it was typed as; the value counts while the text is not empty.
struct TPipeOverride {
    double Value = EmptyReal;
    std::string Text;
    bool IsSet() const { return !Text.empty(); }
    void Set(double AValue, const std::string& AText)
    {
        Value = AValue;
        Text = AText;
    }
};

class TDatPipeTypeDnItem : public TLinesItem {
public:
    TDatPipeTypeDnItem(TDatPipeType* AOwner, int32_t ARow);

    TDatPipeType* Owner;
    int32_t Row;  // in the series' rows
    int32_t DnomStore = EmptyInt;
    std::string D_InsulationDisplaySymbol;
    int8_t D_EnabledExt = static_cast<int8_t>(-128);  // not set
    TPipeOverride D_WminH2O, D_WmaxH2O, D_WminCyr, D_WmaxCyr, D_RmaxH2O, D_RmaxCyr, D_GK, D_K, GIns, D_WminCH,
        D_WmaxCH, D_RmaxCH;
    std::string Remarks;

    // The series row; nil when the series has no such row (the row counts as not updated).
    TPipeDnItem* SeriesRow() const;
    bool GetNotUpdated() override { return SeriesRow() == nullptr; }
    int32_t GetDnom() const;
    double GetDout() const;
    double GetDins() const;
    // The stored value when set, else 254 for a size the DN choice skips, else 2.
    int32_t GetEnabledExt() const;
    bool GetEnabled() const { return GetEnabledExt() > 0; }
    double GetWminH2O() const;
    double GetWmaxH2O() const;
    double GetWminCyr() const;
    double GetWmaxCyr() const;
    double GetRmaxH2O() const;
    double GetRmaxCyr() const;
    // The series row's limit times the type's correction; the maximum held at 1.5 m/s.
    double GetWminCH() const;
    double GetWmaxCH() const;
    double GetRMaxCH() const;
    double GetGK() const;
    double GetK() const;
    double GetLOPMax() const;
    std::string GetInsulationDisplaySymbol() const;
};

class TDatPipeType : public TLinesItem {
public:
    explicit TDatPipeType(int32_t AIndex);
    ~TDatPipeType() override;

    int32_t Index;  // 0 is A
    std::string TypStr() const;
    std::string Remarks;
    std::string D_DNPrefix;
    std::string D_InsulationDisplaySymbol;
    uint8_t D_DefState = 255;
    uint8_t Follower1 = 255, Follower2 = 255, Follower3 = 255;
    TPipeOverride D_RmaxCH, D_GK, D_K, D_WminCHCor, D_WmaxCHCor;

    std::string GetDisplaySymbol() override { return FDisplaySymbol; }
    // A new series symbol drops the rows and makes one per DN row of the series found.
    void SetDisplaySymbol(const std::string& Symbol);
    TCatPipeItem* Series() const { return FSeries; }
    int32_t DnCount() const;
    TDatPipeTypeDnItem* DnItem(int32_t Index) const;

    std::string DNPrefix() const { return D_DNPrefix; }
    int32_t GetDefState() const;
    double GetWminCHCor() const;
    double GetWmaxCHCor() const;
    double GetRMaxCH() const;
    double GetK() const;
    double GetGK() const;
    std::string GetInsulationDisplaySymbol() const;

private:
    std::string FDisplaySymbol;
    TCatPipeItem* FSeries = nullptr;
    std::unique_ptr<TObjectCollection> FRows;
};
