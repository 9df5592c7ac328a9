#pragma once
// Radiators of the older radiator catalog: one radiator model with its size table and its heat
// output, flow and resistance model, and the radiator series that picks the member best suited
// to a required output. Also the type texts of radiators and the kind texts of heat sources
// and other receivers.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog16/KeptHeatOutput.h"
#include "foundation/EmptyValues.h"
#include "foundation/HeatCarrier.h"
#include "foundation/SameBits.h"
#include "tables/Kat0.h"

class TBitmap;
class TComponent;
class TDKDzt0;
class TDKGrz;
class TGrzTsz;

// The least and the greatest cooling (K) of the radiator water that the project allows; the
// calculation sets them at the start of each run.
extern double RadiatorMinCooling;
extern double RadiatorMaxCooling;

// Answers of ChooseSize and FlowForOutput.
enum : uint8_t {
    GrzStatusOk = 0,
    GrzStatusNoTemperatureDifference = 1,
    GrzStatusNoRequiredOutput = 2,
    GrzStatusTooSmall = 3,
    GrzStatusTooLong = 4,
};

// A row of a radiator's size table.
struct TGrzSizeRow {
    // Number of elements, or the length value for sizes by length.
    int16_t Count = 0;
    // The valve variant, from 1; 255 none.
    uint8_t Variant = 255;
    uint8_t Spare = 0;
    // Output factor of this size; the empty real when none.
    double OutputFactor = EmptyReal;
};

// The base of radiators and radiator series: the radiator operations. Those a class does not
// answer raise the abstract-call error.
class TDKGrz0 : public TKatItem {
public:
    void Load(TObjectStream16& s) override;
    void StoreResults(TObjectStream16& s) override;
    std::string GetTypeName() const override;
    virtual std::string GlyphName() const;
    // The glyph of the radiator's type (a series: of its first member).
    const TBitmap* GetBitmap() const override;
    virtual bool IsSeries() const { return false; }

    virtual void GetListText(int index, std::string& text) const { text.clear(); }
    virtual double GetHeight() const;
    virtual double GetSecondDimension() const;
    virtual double GetSizeLength(int row) const;
    virtual int GetSizeCount(int row) const;
    virtual uint8_t GetSizeVariant(int row) const { return 1; }
    virtual uint8_t GetSizeKind() const;
    // Answers the radiator that gives the output (the item itself, or a member of a series).
    virtual TDKGrz0* ChooseSize(int& row, double& output, double supply, double room, double massFlow,
                                double required, double factor, double maxLength, uint8_t& status);
    virtual void FlowForOutput(int row, double& output, double supply, double room, double required, double factor,
                               uint8_t& status, double& massFlow);
    virtual bool IsConnectionAllowed(int connection) const;
    virtual bool IsSizeValue(double value) const;
    virtual bool FindSizeRow(int& row, double value) const;
    virtual uint16_t GetConnectionMask() const;
    virtual uint32_t GetValveSizes() const;
    virtual double GetRadiatorKv(int valveSize, int row, int connection) const;
    virtual double GetHeatOutput(int connection, int row, double supply, double room, double massFlow,
                                 double factor) const;
    // The same for a radiator that keeps its last answer: unchanged inputs give the kept answer
    // without a look-up.
    virtual double KeptHeatOutput(TKeptHeatOutput& kept, int connection, int row, double supply, double room,
                                  double massFlow, double factor) const
    {
        return GetHeatOutput(connection, row, supply, room, massFlow, factor);
    }
    virtual void GetQuantities(int row, double count, double& capacity, double& amount, double& third) const;
    virtual TGrzTsz* GetSeries() const { return nullptr; }
    virtual void SetSeries(TGrzTsz*) {}
    virtual double GetConnectionFactor(int connection) const;
    // The text of the size chosen in the size window; none when cancelled.
    virtual std::optional<std::string> PickSize(TComponent* owner, bool withAutomaticRow);
    virtual TDKDzt0* GetResistanceFitting() const;
    virtual std::string GetResistanceSymbol() const;
    // The radiator model whose kept outputs the item's KeptHeatOutput leaves (HoldsOutput reads
    // them); none for a series.
    virtual const TDKGrz* RadiatorModel() const { return nullptr; }

    // The offered valve size nearest to a size: the highest set bit at or below it, else the
    // lowest above it up to bit 30; 255 for a mask without any.
    static int NearestValveSize(int size, uint32_t mask);
};

class TDKGrz : public TDKGrz0 {
public:
    static constexpr int ConnectionTypes = 15;
    static constexpr int KvPairs = 7;

    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // Links the resistance fitting; a symbol no fittings file knows goes to the error list (59017).
    void AttachToCatalog(TKat0* catalog) override;

    std::string GetSymbol() const override { return Symbol; }
    const std::string* KeptSymbol() const override { return &Symbol; }
    std::string GetDescription() override { return Description; }
    std::string GetProducer() const override { return Producer; }
    void SetSymbol(const std::string& text) override { Symbol = text; }
    void SetDescription(const std::string& text) override { Description = text; }
    void SetProducer(const std::string& text) override { Producer = text; }
    std::string GetCatalogText() const { return CatalogText; }
    void SetCatalogText(const std::string& text) { CatalogText = text; }

    void GetListText(int index, std::string& text) const override;
    double GetHeight() const override { return Height; }
    double GetSecondDimension() const override { return SecondDimension; }
    double GetSizeLength(int row) const override;
    int GetSizeCount(int row) const override { return RowAt(row).Count; }
    uint8_t GetSizeVariant(int row) const override { return RowAt(row).Variant; }
    uint8_t GetSizeKind() const override { return SizeKind; }
    TDKGrz0* ChooseSize(int& row, double& output, double supply, double room, double massFlow, double required,
                        double factor, double maxLength, uint8_t& status) override;
    void FlowForOutput(int row, double& output, double supply, double room, double required, double factor,
                       uint8_t& status, double& massFlow) override;
    bool IsConnectionAllowed(int connection) const override;
    bool IsSizeValue(double value) const override;
    bool FindSizeRow(int& row, double value) const override;
    uint16_t GetConnectionMask() const override { return ConnectionMask; }
    uint32_t GetValveSizes() const override;
    double GetRadiatorKv(int valveSize, int row, int connection) const override;
    double GetHeatOutput(int connection, int row, double supply, double room, double massFlow,
                         double factor) const override;
    double KeptHeatOutput(TKeptHeatOutput& kept, int connection, int row, double supply, double room,
                          double massFlow, double factor) const override;
    // Whether KeptHeatOutput would answer the kept output for these inputs without working it
    // out (a row beyond the table: no).
    bool HoldsOutput(const TKeptHeatOutput& kept, int row, double supply, double room, double massFlow,
                     double factor) const
    {
        if (!kept.Used || !(supply > room) || row < 0 || row >= static_cast<int>(Rows.size())) return false;
        return SameOutputKey(kept, Rows[static_cast<size_t>(row)], supply, room, massFlow, factor);
    }
    const TDKGrz* RadiatorModel() const override { return this; }
    void GetQuantities(int row, double count, double& capacity, double& amount, double& third) const override;
    TGrzTsz* GetSeries() const override { return Series; }
    void SetSeries(TGrzTsz* series) override { Series = series; }
    double GetConnectionFactor(int connection) const override;
    TDKDzt0* GetResistanceFitting() const override { return ResistanceFitting; }
    std::string GetResistanceSymbol() const override { return ResistanceSymbol; }
    std::optional<std::string> PickSize(TComponent* owner, bool withAutomaticRow) override;

    std::string Symbol;
    std::string Description;
    std::string Producer;
    std::string CatalogText;
    // The entries stored after character 1 of the catalog text; none without that character.
    std::optional<std::vector<std::string>> TextList;
    uint8_t SizeKind = 0;
    double A0 = 0, A1 = 0, A2 = 0, A3 = 0, A4 = 0;
    double Height = EmptyReal;
    double SecondDimension = EmptyReal;
    double Unused[3] = {EmptyReal, EmptyReal, EmptyReal};
    double LengthBase = 0, LengthPerElement = 0;
    double SizeBase = 0, SizePerElement = 0;
    double CapacityBase = 0, CapacityPerElement = 0;
    double AmountBase = 0, AmountPerElement = 0;
    uint16_t ConnectionMask = 0;
    uint32_t ValveSizeMask = 0;
    uint8_t HeatFactors[ConnectionTypes] = {};
    uint8_t KvFactors[ConnectionTypes] = {};
    // C and m of Kv = C · L^m for valve sizes 0 to 6.
    double KvPair[KvPairs][2] = {};
    std::string ResistanceSymbol;
    std::vector<TGrzSizeRow> Rows;
    uint16_t RowCapacity = 0;
    TGrzTsz* Series = nullptr;
    TDKDzt0* ResistanceFitting = nullptr;

protected:
    // Row -32768 is the last row; a row beyond the table raises EListError.
    const TGrzSizeRow& RowAt(int row) const;

private:
    // Variants stored from 0 become variants from 1; a stored range becomes its rows.
    void FixSizeTable();
    // The output of a row rounded to watts, as the size choice compares it.
    double RoundedOutput(int row, double supply, double room, double massFlow, double factor) const;
    // Everything a row's output is worked out from: the key of the kept outputs.
    std::array<double, 12> OutputKey(const TGrzSizeRow& size, double supply, double room, double massFlow,
                                     double factor) const;
    // The kept key compared where it is kept with OutputKey's values, bit for bit, the values
    // that move first.
    bool SameOutputKey(const TKeptHeatOutput& kept, const TGrzSizeRow& size, double supply, double room,
                       double massFlow, double factor) const
    {
        const auto same = [&kept](size_t i, double v) { return SameBits(kept.Key[i], v); };
        return same(0, massFlow) && same(1, supply) && same(2, room) &&
               same(3, SizeBase + SizePerElement * size.Count) && same(4, factor) && same(5, size.OutputFactor) &&
               same(6, CalcSpecificHeat) && same(7, A0) && same(8, A1) && same(9, A2) && same(10, A3) &&
               same(11, A4);
    }
    bool FLinked = false;
};

class TCDKGrz : public TDKGrz {
public:
    static constexpr uint16_t ClassCode = 302;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
};

// Radiators of one family; the program picks the member that suits a required output.
class TGrzTsz : public TDKGrz0 {
public:
    static constexpr uint16_t ClassCode = 305;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // Finds the members by symbol (once); unknown symbols are dropped.
    void AttachToCatalog(TKat0* catalog) override;
    bool IsSeries() const override { return true; }

    std::string GetSymbol() const override { return Symbol; }
    const std::string* KeptSymbol() const override { return &Symbol; }
    std::string GetDescription() override { return Description; }
    std::string GetProducer() const override { return Producer; }
    void SetSymbol(const std::string& text) override { Symbol = text; }
    void SetDescription(const std::string& text) override { Description = text; }
    void SetProducer(const std::string& text) override { Producer = text; }
    std::string GetTypeName() const override;
    std::string GlyphName() const override;

    double GetHeight() const override { return First().GetHeight(); }
    double GetSecondDimension() const override { return First().GetSecondDimension(); }
    uint8_t GetSizeKind() const override { return First().GetSizeKind(); }
    bool IsConnectionAllowed(int connection) const override { return First().IsConnectionAllowed(connection); }
    uint16_t GetConnectionMask() const override { return First().GetConnectionMask(); }
    uint32_t GetValveSizes() const override { return First().GetValveSizes(); }
    double GetRadiatorKv(int valveSize, int row, int connection) const override
    {
        return First().GetRadiatorKv(valveSize, row, connection);
    }
    double GetConnectionFactor(int connection) const override { return First().GetConnectionFactor(connection); }
    TDKDzt0* GetResistanceFitting() const override { return First().GetResistanceFitting(); }
    // The size of a series is always chosen by the program: only 0 is a size value.
    bool IsSizeValue(double value) const override { return value == 0; }
    std::optional<std::string> PickSize(TComponent* owner, bool withAutomaticRow) override;
    TDKGrz0* ChooseSize(int& row, double& output, double supply, double room, double massFlow, double required,
                        double factor, double maxLength, uint8_t& status) override;

    int MemberCount() const { return static_cast<int>(Members.size()); }
    TDKGrz0* Member(int i) const { return Members[static_cast<size_t>(i)]; }

    std::string Symbol;
    std::string Description;
    std::string Producer;
    // The member symbols as read; emptied when the members are linked.
    std::vector<std::string> MemberSymbols;
    // The linked members (the holder's cache owns them).
    std::vector<TDKGrz0*> Members;

private:
    // The first member; a series without members raises EListError.
    const TDKGrz0& First() const;
    bool FLinked = false;
};

std::string RadiatorTypeText(int type);
std::string RadiatorTypeGlyphName(int type);
// The glyph of the glyph resource form; nil before the form exists.
const TBitmap* RadiatorTypeGlyph(int type);
std::string HeatSourceKindText(int kind);
std::string ReceiverKindText(int kind);
// The connection types a radiator of that type allows, bit i for connection code i.
uint16_t ConnectionMaskOfType(int type);

void RegisterRadiatorClasses();
