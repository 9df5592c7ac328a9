#pragma once
// The base of every fitting item, of the fittings catalog and of the fittings a pipe series
// keeps: the interface through which forms, modules and other items ask a fitting for its
// connections and their sizes, its DN set and options, its Kv, losses and flow limits, and check
// a size against it. This class gives the neutral answers; the stored data and the hydraulic
// answers come from the descendants.
#include <cstdint>
#include <string>
#include <vector>

#include "datafw/CatItems.h"

class TCatPipeItem;
class TCustomErrorsWriter;

// Option word 1.
enum : uint32_t {
    coCHSupply = 1u << 0,
    coCHReturn = 1u << 1,
    coCHSupplyOrReturn = 1u << 2,
    coCHSupplyAndReturn = coCHSupply | coCHReturn,
    coReduction = 1u << 3,
    coExtension = 1u << 4,
    coPSignal = 1u << 5,
    coDNDown = 1u << 6,
    coAddPTodPStS = 1u << 7,
    coNeedMatInfo = 1u << 8,
    coInsertInRes = 1u << 9,
    coRegXp = 1u << 10,
    coRegKv = 1u << 11,
    coRegdP = 1u << 12,
    coRegQ = 1u << 13,
    coPSignalHole = 1u << 14,
    coGlobal = 1u << 15,
    coAddXp = 1u << 16,
    coXpFKv = 1u << 17,
    coXpFQ = 1u << 18,
    coSmoothdPReg = 1u << 19,
    coSmoothKvReg = 1u << 20,
    coCheckQrange = 1u << 21,
    coValveInRad = 1u << 22,
    coUsedInMatSet = 1u << 23,
    coDztSet = 1u << 24,
    coUserDztSet = 1u << 25,
    coDNUp = 1u << 26,
    coDNUpAndDown = coDNDown | coDNUp,
    coSmoothQReg = 1u << 27,
    coAddPTodPStR = 1u << 28,
    coXpUnitProcdP = 1u << 29,
    coDontPutToMatSet = 1u << 30,
    coFlowmeter = 1u << 31,
};

// Option word 2.
enum : uint32_t {
    coH2OCW = 1u << 0,
    coH2OHW = 1u << 1,
    coH2OCyr = 1u << 2,
    coGlicolEtyl = 1u << 5,
    coGlicolProp = 1u << 6,
    coConn1SizePerDn = 1u << 7,
    coConn2SizePerDn = 1u << 8,
    coOnCUPipeConn = 1u << 9,
    coBuildInManifold = 1u << 10,
    coIncGalL = 1u << 27,
    coZeroGalL = 1u << 28,
};

// A set of size indexes 0..30, bit i for index i.
using TDnSet = uint32_t;
constexpr TDnSet AllDnIndexes = 0x7FFFFFFF;
constexpr bool DnSetHas(TDnSet Set, int32_t Index) { return Index >= 0 && Index < 31 && (Set >> Index & 1u) != 0; }

// The size families of a connection.
enum TSizeFamily { sfPipe = 0, sfDn = 1, sfThread = 2, sfCopper = 3 };

// The conversions between Kv (m3/h at 1 bar) and zeta at an inner diameter D (m) for water.
double ZetaFromKvAtDiameter(double D, double Kv);
double KvFromZetaAtDiameter(double D, double Zeta);

class TCatDztOrFittItem0 : public TCatItem {
public:
    TCatDztOrFittItem0() = default;
    // The extended type of a current record survives only as 10009.
    explicit TCatDztOrFittItem0(TObjectStream& S);
    TCatDztOrFittItem0(TObjectStream& S, TLoad16 t) : TCatItem(S, t) {}
    void GetCopy(TStreamableObject*& Target) const override;
    // Sets coGlobal exactly without a pipe series, marks a presettable valve as regulating by
    // Kv and drops untyped trailing connections.
    void Pack() override;

    std::string GetPictureSymbol() override { return FPictureSymbol; }
    void SetPictureSymbol(const std::string& Value) override;
    int32_t GetMaxSymbolLength() const { return 20; }

    // --- ownership and symbols
    // The pipe series whose catalog holds the item; nil otherwise.
    virtual TCatPipeItem* GetOwnerPipe() const;
    std::string GetPipeSymbol() override;
    std::string GetSearchSymbol() override;
    // False for an item on order or withdrawn while the module's switches exclude them.
    virtual bool IsSelectable();
    // The per-item pass of a catalog check: posts what the item finds wrong with its data.
    // (The least the catalog-wide pass needs; the catalog base takes it over with that pass.)
    virtual void DrawExtra(uint32_t /*Flags*/, TCustomErrorsWriter& /*Writer*/) {}
    virtual bool GetAddToMat();
    virtual int32_t GetResultsListing() { return 0; }
    int32_t GetSubItemCount() override { return GetDnCount(); }

    // --- stored data, neutral here
    virtual uint8_t GetConnItemsCount() const { return 0; }
    virtual void SetConnItemsCount(uint8_t) {}
    virtual int32_t GetConnType(int32_t) const { return EmptyInt; }
    virtual void SetConnType(int32_t, int32_t) {}
    int32_t GetConn1Type() const { return GetConnType(1); }
    int32_t GetConn2Type() const { return GetConnType(2); }
    int32_t GetConn3Type() const { return GetConnType(3); }
    int32_t GetConn4Type() const { return GetConnType(4); }
    void SetConn1Type(int32_t Type) { SetConnType(1, Type); }
    void SetConn2Type(int32_t Type) { SetConnType(2, Type); }
    void SetConn3Type(int32_t Type) { SetConnType(3, Type); }
    void SetConn4Type(int32_t Type) { SetConnType(4, Type); }
    virtual void AttachSubItems() {}
    virtual const std::vector<std::string>* GetSRSymbolList() const { return nullptr; }
    virtual int32_t GetDnCount() { return 0; }
    virtual uint32_t GetOptions() const { return 0; }
    virtual void SetOptions(uint32_t) {}
    virtual uint32_t GetOptions2() const { return 0; }
    virtual void SetOptions2(uint32_t) {}
    bool HasOption(uint32_t Mask) const { return (GetOptions() & Mask) == Mask; }
    void SetOption(uint32_t Mask, bool On) { SetOptions(On ? GetOptions() | Mask : GetOptions() & ~Mask); }
    bool HasOption2(uint32_t Mask) const { return (GetOptions2() & Mask) == Mask; }
    void SetOption2(uint32_t Mask, bool On) { SetOptions2(On ? GetOptions2() | Mask : GetOptions2() & ~Mask); }
    // Only with the bit set and no pipe series.
    bool GetcoGlobal() const { return HasOption(coGlobal) && !GetOwnerPipe(); }
    virtual std::string GetMaterial() const { return {}; }
    virtual int32_t GetTRmax() const { return EmptyInt; }
    virtual int32_t GetTmax() const { return EmptyInt; }
    virtual int32_t GetTRmin() const { return EmptyInt; }
    virtual int32_t GetTmin() const { return EmptyInt; }
    virtual double GetPRmax() const { return EmptyReal; }
    virtual double GetPmax() const { return EmptyReal; }
    virtual void SetMaterial(const std::string&) {}
    virtual void SetTRmax(int32_t) {}
    virtual void SetTmax(int32_t) {}
    virtual void SetTRmin(int32_t) {}
    virtual void SetTmin(int32_t) {}
    virtual void SetPRmax(double) {}
    virtual void SetPmax(double) {}
    virtual std::string GetSRSymbol() const { return {}; }
    virtual void SetSRSymbol(const std::string&) {}
    virtual std::string GetMatSetSymbol() const { return {}; }
    virtual void SetMatSetSymbol(const std::string&) {}
    virtual TCatItem* GetSRItem() { return nullptr; }

    // --- sizes (indexes are bytes, 255 = none)
    virtual TDnSet GetConnectableDnSet();
    virtual TDnSet GetDnSet() { return 0; }
    virtual uint8_t GetConn1SizeIndex(int32_t Row) { return static_cast<uint8_t>(Row); }
    virtual uint8_t GetConn2SizeIndex(int32_t Row) { return static_cast<uint8_t>(Row); }
    virtual double GetPminAt(uint8_t) { return EmptyReal; }
    virtual double GetPmaxAt(uint8_t) { return GetPRmax(); }
    virtual double GetPoutminAt(uint8_t) { return EmptyReal; }
    virtual double GetPoutmaxAt(uint8_t) { return EmptyReal; }
    virtual TDnSet GetConn1SizeSet(uint8_t, uint8_t) { return GetDnSet(); }
    virtual TDnSet GetConn2SizeSet(uint8_t Conn1Size, uint8_t);
    virtual TDnSet GetConn3SizeSet(uint8_t, uint8_t) { return 0; }
    // Sizes in mm; the empty integer where the index is not available.
    virtual int32_t GetDnSize(uint8_t Dn);
    virtual int32_t GetConn1Size(uint8_t Index);
    virtual int32_t GetConn2Size(uint8_t Index);
    virtual int32_t GetConn3Size(uint8_t Index);
    virtual int32_t GetConn4Size(uint8_t Index);
    virtual void GetDnText(uint8_t Dn, std::string& Text) { SizeText(Dn, 1, Text, true); }
    virtual void GetDnCatSymbol(uint8_t, std::string& Text) { Text.clear(); }
    virtual double GetDnPrice(uint8_t) { return EmptyReal; }
    virtual uint8_t NearestDnDown(uint8_t Dn) { return Dn; }
    virtual uint8_t DnForFlow(uint8_t Dn, double) { return Dn; }
    virtual uint8_t NearestDnUp(uint8_t Dn) { return Dn; }
    // The text of a pipe's DN index in connection 1's family: threads with their pitch when
    // Flag is set and no "M", copper diameters with their wall when it is set.
    virtual void GetPipeDnText(uint8_t PipeDn, bool Flag, std::string& Text);
    // Connection n's type with the size of the DN at connection 1 (n = 1) or 2 (any other n).
    virtual int32_t GetConnCode(int32_t N, uint8_t Dn);
    TSizeFamily SizeFamily(int32_t N) const;
    // The number of sizes of connection 1's family.
    int32_t SizeFamilyCount() const;
    void SizeText(uint8_t Size, int32_t N, std::string& Text, bool Flag);

    // --- hydraulics (q in m3/h, losses in Pa)
    virtual double GetKvAt(uint8_t, double) { return EmptyReal; }
    virtual double GetdPFullOpen(uint8_t Dn, uint8_t B, double Q);
    virtual double GetdPMostClosed(uint8_t Dn, uint8_t Mode, double Q, uint8_t B, int32_t Reserved);
    virtual double GetQminAt(uint8_t) { return EmptyReal; }
    virtual double GetQmaxAt(uint8_t) { return EmptyReal; }
    virtual double GetKvminAt(uint8_t) { return EmptyReal; }
    virtual double GetKvmaxAt(uint8_t) { return EmptyReal; }
    virtual double GetQmaxOverall() { return EmptyReal; }
    virtual double GetdPRealised(uint8_t Dn, uint8_t Mode, double Required, double Q, uint8_t B);
    // Side 1 supply, 2 return; 0 when the fitting (or the member it gives) serves the side.
    virtual int32_t GetSupplyReturnItem(TCatDztOrFittItem0*& Item, int32_t Side);
    virtual uint8_t GetRegulatingDn(uint8_t, uint8_t) { return EmptyByte; }
    virtual TCatDztOrFittItem0* GetMemberItem(int32_t) { return this; }
    virtual double GetWeightAt(uint8_t) { return EmptyReal; }
    virtual double GetCapacityAt(uint8_t) { return EmptyReal; }
    double ZetaFromKv(uint8_t Dn, double Kv) const;
    double KvFromZeta(uint8_t Dn, double Zeta) const;
    double ZetaAt(uint8_t Dn, double Q);

    // --- size checks (size in mm, rounded); a failure with Report set prepares message 1853
    // unless the check result holds one, and shows it with Show set.
    virtual bool CheckConn1Size(bool Report, bool Show, double Size);
    virtual bool CheckConn2Size(uint8_t Conn1Size, bool Report, bool Show, double Size);
    virtual bool CheckConn3Size(uint8_t A, uint8_t B, bool Show, bool Report, double Size);
    virtual bool CheckDnSize(bool Report, bool Show, double Size);

    // The size of an index in a family; the empty integer beyond its table.
    int32_t FamilySize(TSizeFamily Family, int32_t Index) const;

protected:
    bool CheckSizeIn(TSizeFamily Family, TDnSet Set, bool Report, bool Show, double Size);

    std::string FPictureSymbol;
};
