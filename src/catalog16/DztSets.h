#pragma once
// Items of the fitting catalogs that stand for several fittings at once: connections (three
// element fittings), fitting sets of two elements without sizes or with one, two or three sizes,
// manifold sets with their outlets, and kits with a Kv of their own per size. Each placement of a
// sized set keeps the sizes selected for it in a data object of its own.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog16/DztData.h"
#include "foundation/EmptyValues.h"

// A named group of three element fittings.
class TDztPolacz : public TDKDzt0 {
public:
    static constexpr uint16_t ClassCode = 328;
    static constexpr uint16_t Kind = 107;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    std::string GetSymbol() const override { return Symbol; }
    const std::string* KeptSymbol() const override { return &Symbol; }
    std::string GetDescription() override { return Description; }
    void SetSymbol(const std::string& text) override { Symbol = text; }
    void SetDescription(const std::string& text) override { Description = text; }
    uint16_t GetTypeCode() const override { return Kind; }
    // Finds the elements: in the pipe series' fittings for an item of a series, else (or when
    // not found there) in the general Kv data; a symbol found nowhere leaves no element.
    void AttachToCatalog(TKat0* catalog) override;

    std::string Symbol;
    std::string Description;
    std::array<std::string, 3> ElementSymbols;
    std::array<TDKDzt0*, 3> Elements{};
};

// What the fitting sets share: two element fittings named by symbol.
class TDztSetBase : public TDKDzt {
public:
    bool IsSet() const override { return true; }
    TDKDzt0* SecondLinkItem() const override { return const_cast<TDztSetBase*>(this); }
    // Element k (1 or 2) as a fitting of the slot's pipe series, as its placement data.
    TDKDzt0* PartItem(int slot, int k) override;

    std::array<std::string, 2> ElementSymbols;

protected:
    void LoadElements(TObjectStream16& s);
    void StoreElements(TObjectStream16& s);
};

// A set without sizes: one value and one size text.
class TDztZesMat : public TDztSetBase {
public:
    static constexpr uint16_t ClassCode = 323;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    uint32_t GetSizeMask() const override { return 0x0FFFFFFF; }
    int16_t GetHeadCode() const override { return 0; }
    double SizeLimit(int) const override { return Value; }
    int32_t DnCode(int) const override { return EmptyInt32; }
    std::string SizeText(int) const override { return SizeCaption; }

    static constexpr int32_t EmptyInt32 = static_cast<int32_t>(0x80000001u);
    double Value = EmptyReal;
    std::string SizeCaption;
};

// A one-size set: per offered size index a row of a size text and a value.
class TDztZesMat1DN : public TDztSetBase {
public:
    static constexpr uint16_t ClassCode = 324;
    struct TRow {
        std::string Text;
        double Value = EmptyReal;
    };
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    bool AcceptsSizes(int i, int j) const override;
    TDKDzt0* CreateData(bool always) override;
    // Row i; a size beyond the table raises EListError.
    std::string SizeText(int i) const override { return Row(i).Text; }
    const TRow& Row(int i) const;
    int RowCount() const { return static_cast<int>(Rows.size()); }

    std::vector<TRow> Rows;
    uint16_t RowCapacity = 0;
};

// A two-size set: per first size the second sizes it is made with, each with a text and a value.
class TDztZesMat2DN : public TDztZesMat1DN {
public:
    static constexpr uint16_t ClassCode = 322;
    static constexpr int MaxEntries = 11;
    struct TEntry {
        int16_t Second = 0;
        int16_t Third = 0;
        std::string Text;
        double Value = EmptyReal;
    };
    struct TSizeRow {
        uint32_t Mask = 0;
        std::vector<TEntry> Entries;
    };
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    bool AcceptsSizes(int i, int j) const override;
    TDKDzt0* CreateData(bool always) override;
    // The text of the first entry of row i.
    std::string SizeText(int i) const override;
    // Row i; a size beyond the table raises EListError.
    const TSizeRow& SizeRow(int i) const;
    // The entry of row i with these sizes (third -1: any); nil when the row has none.
    const TEntry* FindEntry(int i, int second, int third = -1) const;

    std::vector<TSizeRow> SizeRows;

protected:
    // The base record field by field, without the adjustments after reading.
    void LoadPlainRecord(TObjectStream16& s);
    void LoadRows(TObjectStream16& s, bool threeSizes);
    void StoreRows(TObjectStream16& s, bool threeSizes);
    // The warning of a set that offers no size; loading and writing go on.
    void WarnOnZeroMask() const;
};

// A three-size set: the two-size form with a third size in each entry and the connection kind
// of the third side.
class TDztZesMat3DN : public TDztZesMat2DN {
public:
    static constexpr uint16_t ClassCode = 325;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    TDKDzt0* CreateData(bool always) override;
    int RawConnectionKind(int end) const override { return end == 2 ? ThirdConnection : TDztZesMat2DN::RawConnectionKind(end); }
    // The third sizes of the entries of row i whose second size is j.
    uint32_t ThirdSizeMask(int i, int j) const;

    uint8_t ThirdConnection = 0;
};

// A manifold set: two sizes and a number of outlets.
class TDztZesMatRozdz : public TDztSetBase {
public:
    static constexpr uint16_t ClassCode = 327;
    struct TOutletRow {
        int16_t Outlets = 0;
        std::string Text;
        std::vector<uint8_t> Bytes;
    };
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    TDKDzt0* CreateData(bool always) override;
    // The first row with at least that many outlets, else the last row (0 without rows).
    int OutletRowFor(int outlets) const;
    // Row r; a row beyond the table raises EListError.
    const TOutletRow& OutletRow(int r) const;

    int16_t Carried[2] = {0, 0};
    uint32_t SecondMask = 0;
    std::vector<TOutletRow> OutletRows;
    uint16_t OutletCapacity = 0;
    uint16_t OutletRowSize = 0;
};

// A kit: its own Kv per size index 0 to 18 and a help topic.
class TDztZest : public TDKDzt {
public:
    static constexpr uint16_t ClassCode = 326;
    static constexpr int KvCount = 19;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    bool IsSet() const override { return true; }
    bool IsListedPart() const override { return false; }
    // The stored Kv of the size; a size beyond the 19 has no resistance.
    double Kv(int size, double flow) override;
    double PressureLoss(int size, double flow) override;
    double PressureLossAtSetting(int size, double, double flow) override { return PressureLoss(size, flow); }
    // The help topic when there is one.
    void ShowInfo() override;

    uint8_t State = 0;
    uint8_t Carried = 0;
    double Kvs[KvCount] = {};
    int32_t HelpTopic = static_cast<int32_t>(0x80000001u);
    TDynArray16 Tables[3];
};

// --- placement data

class TDztZesMat1DNDat : public TDKDztDat0 {
public:
    explicit TDztZesMat1DNDat(TDKDzt& set) : TDKDztDat0(set) {}
    TDztZesMat1DN& Set() const { return static_cast<TDztZesMat1DN&>(Item); }

    int MapSize(int end, bool raw, int size) override;
    int SelectedSizeAt(int end, int size) const override { return First; }
    void PrepareSizes() override { First = NoSize; }
    int32_t DnCode(int size) const override;
    double SizeLimit(int) const override { return Set().Row(First).Value; }
    TDKDzt0* PartItem(int slot, int k) override;
    int DescriptionLineCount() override { return 0; }
    bool IsListedPart() const override { return true; }
    bool IsSet() const override { return true; }
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    std::string SizeText(int) const override { return Set().Row(First).Text; }

    int32_t First = NoSize;

protected:
    // The size index of an end for a request: through the pipe unless raw, then the nearest
    // offered by the mask (0 to 15); the selection only grows.
    int Take(int32_t& selection, int end, bool raw, int size, uint32_t mask) const;
};

class TDztZesMat2DNDat : public TDztZesMat1DNDat {
public:
    explicit TDztZesMat2DNDat(TDKDzt& set) : TDztZesMat1DNDat(set) {}
    TDztZesMat2DN& Set2() const { return static_cast<TDztZesMat2DN&>(Item); }

    int MapSize(int end, bool raw, int size) override;
    int SelectedSizeAt(int end, int size) const override { return end == 0 ? First : Second; }
    void PrepareSizes() override { First = Second = NoSize; }
    int32_t DnCode(int size) const override;
    double SizeLimit(int) const override { return EmptyReal; }
    uint32_t SizeAsMask(int i) const override { return Set2().SizeRow(i).Mask; }
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    // The text of the entry with the selected sizes; with no first size, i is selected first.
    std::string SizeName(int i);
    // The text of the entry with the selected sizes, empty while none is selected.
    std::string SizeText(int) const override;

    int32_t Second = NoSize;
};

class TDztZesMat3DNDat : public TDztZesMat2DNDat {
public:
    explicit TDztZesMat3DNDat(TDztZesMat3DN& set) : TDztZesMat2DNDat(set) {}
    TDztZesMat3DN& Set3() const { return static_cast<TDztZesMat3DN&>(Item); }

    int MapSize(int end, bool raw, int size) override;
    int SelectedSizeAt(int end, int size) const override { return end >= 2 ? Third : TDztZesMat2DNDat::SelectedSizeAt(end, size); }
    void PrepareSizes() override { First = Second = Third = NoSize; }
    // With no third size selected, the third is taken as the second.
    int32_t DnCode(int size) const override;
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    std::string SizeName(int i);
    std::string SizeText(int) const override;
    uint32_t ThirdSizeMask(int i, int j) const { return Set3().ThirdSizeMask(i, j); }

    int32_t Third = NoSize;

private:
    int TakeThird(bool raw, int size);
};

class TDztZesMatRozdzDat : public TDztZesMat2DNDat {
public:
    explicit TDztZesMatRozdzDat(TDztZesMatRozdz& set);
    TDztZesMatRozdz& Manifold() const { return FManifold; }

    int MapSize(int end, bool raw, int size) override;
    int SelectedSizeAt(int end, int size) const override;
    void PrepareSizes() override { First = Second = NoSize; }
    int32_t DnCode(int size) const override;
    uint32_t SizeAsMask(int) const override { return FManifold.SecondMask; }
    void StorePlacementState(TObjectStream16& s) override;
    void LoadPlacementState(TObjectStream16& s) override;
    std::string SizeText(int) const override { return FManifold.OutletRow(Outlet).Text; }
    // "dn1/dn2/N.ответвлен."
    void DescriptionLine4(int, std::string& text) override;
    int GetOutletCount() const { return FManifold.OutletRow(Outlet).Outlets; }

    int32_t Outlet = 0;

private:
    TDztZesMatRozdz& FManifold;
};

void RegisterDztSetClasses();
