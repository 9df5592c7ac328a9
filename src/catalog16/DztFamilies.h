#pragma once
// The bases of the fitting families under TDKDzt: each owns its family's size data and reads and
// writes it after the common record. The concrete classes add placement data and calculations.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog16/Dzt0.h"
#include "foundation/EmptyValues.h"
#include "foundation/Real48.h"

// Fixed-size rows as the older stream keeps them: count, capacity and row size (16 bits each),
// then the rows. A count or row size that the stream cannot hold is a stream error.
struct TDynArray16 {
    uint16_t RowCount = 0;
    uint16_t Capacity = 0;
    uint16_t ElementSize = 0;
    std::vector<uint8_t> Data;

    int Count() const { return RowCount; }
    void Read(TObjectStream16& s);
    void Write(TObjectStream16& s) const;
    // Column c of row r as a 6-byte real (empty beyond the data). The valves' tables are read
    // many times a pass, so the read stands here.
    double Real(int r, int c) const
    {
        const size_t at = static_cast<size_t>(r) * ElementSize + static_cast<size_t>(c) * 6;
        if (at + 6 > Data.size()) return EmptyReal;
        return Real48ToDouble(Data.data() + at);
    }
    void SetReal(int r, int c, double v);
};

// A name of at most 20 characters stored in 21 bytes (length byte, then the characters).
std::string ReadName21(TObjectStream16& s);
void WriteName21(TObjectStream16& s, const std::string& name);

// A size of a presettable valve.
struct TRDztDNItem {
    double Dn = EmptyReal;
    std::string DnName;
    // Setting rows: the setting, then the Kv at that setting.
    TDynArray16 Table;
    void Read(TObjectStream16& s);
    void Write(TObjectStream16& s) const;
};

// The sizes of presettable valves as their families store them: an older dynamic array of 4-byte
// references whose count tells how many size items follow, then the items.
void ReadRDztDNItems(TObjectStream16& s, std::vector<TRDztDNItem>& items);
void WriteRDztDNItems(TObjectStream16& s, const std::vector<TRDztDNItem>& items);

// A size of a flow regulator: rows of c1 (the setting), c2 (the flow at it, m³/h), c3 and a unit
// byte telling how c1 was given (0 unknown, 1 l/h, 2 m³/h, 3 l/s, 4 l/min, 5 percent of the
// size's largest flow). The second generation has seven reals per row.
struct TRGDNItem {
    explicit TRGDNItem(int reals = 3) : Reals(reals) {}
    int Reals;
    TDynArray16 Table;
    double Scale = EmptyReal;
    std::string DnName;
    int16_t Multiplier = -32768;
    uint8_t ScaleNegative = 0;

    // Reads the stored table, takes the scale over into Multiplier and converts the rows; a
    // record whose values cannot be converted is a stream error.
    void Read(TObjectStream16& s);
    void Write(TObjectStream16& s) const;
    double C(int row, int column) const { return Table.Real(row, column); }
    uint8_t Unit(int row) const;

private:
    void ExpandCompact(TObjectStream16& s);
    void ConvertRows();
};

class TDKKryza0 : public TDKDzt {
public:
    // Orifices offer every size index 0 to 27 whatever their stored mask.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    TDynArray16 Rows;
};

// The sizes 0 .. rows - 1: row I belongs to size I.
inline uint32_t DztRowSizes(const TDynArray16& rows)
{
    return rows.Count() >= 32 ? 0xFFFFFFFFu : (1u << rows.Count()) - 1;
}

class TDKKvDzt0 : public TDKDzt {
public:
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // Only the sizes that have a row are offered: a size ticked without one has no Kv to give.
    uint32_t GetSizeMask() const override { return SizeMask & DztRowSizes(Rows); }
    TDynArray16 Rows;
};

class TDKCompensatorDzt0 : public TDKDzt {
public:
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // Only the sizes that have a row are offered: a size ticked without one has no Kv to give.
    uint32_t GetSizeMask() const override { return SizeMask & DztRowSizes(Rows); }
    TDynArray16 Rows;
};

class TDKRKvDzt0 : public TDKDzt {
public:
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    uint8_t CalcMode = 0;
    std::vector<TRDztDNItem> DnItems;
};

// Flow regulators: their sizes' rows hold Reals reals (3, or 7 for the second generation).
template <int Reals>
class TDKFlowRegulator0 : public TDKDzt {
public:
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    uint32_t ConnectableSizes() const override { return 0xFFFF; }
    uint8_t CalcMode = 0;
    std::vector<TRGDNItem> DnItems;
};
extern template class TDKFlowRegulator0<3>;
extern template class TDKFlowRegulator0<7>;
using TDKRG0 = TDKFlowRegulator0<3>;
using TDKRQT0 = TDKFlowRegulator0<7>;

// Fitting sets: their members are items of the catalogs (not owned).
class TDztTsz0 : public TDKDzt {
public:
    bool HasMembers() const override { return true; }
    TDKDzt0* Member(int i) override { return i >= 0 && i < MemberCount() ? Members[static_cast<size_t>(i)] : nullptr; }
    int MemberCount() const override { return static_cast<int>(Members.size()); }
    std::vector<TDKDzt0*> Members;
};
// The glyph of a set is its first member's.
std::string FittingSetGlyphName(TDztTsz0& set);
