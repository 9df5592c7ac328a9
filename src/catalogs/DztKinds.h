#pragma once
// The fitting kinds that describe a product line by one row per nominal size: fixed Kv, Kv as
// a polynomial of the flow, presettable valves, flow meters, pipe compensators and pressure
// regulators, with their own row classes and their current and older records.
#include <cstdint>
#include <memory>
#include <string>

#include "catalogs/DztItems.h"
#include "catalogs/DztRows.h"

class TObjectCollection;

// The rows of a kind: a new empty row, or one read from its current record.
using TDztRowMaker = TDztDNItem0* (*)(TObjectStream* S);

template <class T>
TDztDNItem0* DztMakeRow(TObjectStream* S)
{
    return S ? new T(*S) : new T;
}

// The loss of a flow through a Kv, Pa; empty without a flow or a positive Kv.
double DztLossAtKv(double Q, double Kv);

class TCatDztDnItemsItem;
// The older summary block: the first Count rows' price and catalog symbol, then 20 filler
// bytes, one record per row that nothing reads back.
void DztWriteRowSummaries(TObjectStream& S, TCatDztDnItemsItem& Item, int32_t Count, char Filler);
// Moves past that block; answers its count.
int32_t DztSkipRowSummaries(TObjectStream& S);

class TDztFMDNItem : public TDztKvDNItem {
public:
    TDztFMDNItem() = default;
    explicit TDztFMDNItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    double GetC_Qmax() const override { return Qn; }

    double Qt = EmptyReal;  // transitional flow, m3/h
    double Qn = EmptyReal;  // nominal flow
};

class TDztCompensatorDNItem : public TDztKvDNItem {
public:
    TDztCompensatorDNItem() = default;
    explicit TDztCompensatorDNItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // The elongation and shortening taken up together; unset parts left out.
    double dL() const;

    double dLplus = EmptyReal;  // mm
    double dLminus = EmptyReal;
};

// A row of the circulation temperatures a thermostatic circulation valve is offered for.
class TTcyrItem : public TDztDNOrPresetOrTcyrItem0 {
public:
    TTcyrItem() = default;
    explicit TTcyrItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    double Tcyr = EmptyReal;  // deg C
};

// A row of the mixing temperatures a hot-water mixing valve is offered for.
class TTmixItem : public TDztDNOrPresetOrTcyrItem0 {
public:
    TTmixItem() = default;
    explicit TTmixItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    double Tmix = EmptyReal;  // deg C
};

class TTVCyrDztDNItem : public TDztDNPresetItem {
public:
    TTVCyrDztDNItem() = default;
    explicit TTVCyrDztDNItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    double Kvdismin = EmptyReal;  // Kv as disinfection starts
    double Kvdis = EmptyReal;     // Kv during disinfection
};

class TDztPRegDNItem : public TDztKvDNItem {
public:
    TDztPRegDNItem() = default;
    explicit TDztPRegDNItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    double QmaxHouse() const { return D_Qmax; }

    double QmaxIndustry = EmptyReal;
    double Poutmin = EmptyReal;  // Pa
    double Poutmax = EmptyReal;
};

class TCatDztDnItemsItem : public TCatDztItem {
public:
    ~TCatDztDnItemsItem() override;
    void Store(TObjectStream& S) override;
    // The connection types go out in their older codes; the item keeps its own.
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // Drops the empty rows at the end, rebuilds the DN set and the per-row size bits.
    void Pack() override;
    void AttachSubItems() override;

    virtual TDztRowMaker GetRowClass() const = 0;
    int32_t GetDnCount() override;
    TDztDNItem0* GetRow(int32_t Index) const;
    // The DN index of the row, 255 when it is not in the table.
    uint8_t IndexOfRow(const TDztDNItem0* Row) const;
    // An empty row of the row class at the position (appended at or past the end).
    TDztDNItem0* InsertRow(int32_t Index);
    // The catalog symbol of row n.
    std::string GetSubItemSymbol(int32_t N) const;

    TDnSet GetDnSet() override;
    double GetPminAt(uint8_t Dn) override;
    double GetPmaxAt(uint8_t Dn) override;
    double GetQminAt(uint8_t Dn) override;
    double GetQmaxAt(uint8_t Dn) override;
    double GetWeightAt(uint8_t Dn) override;
    double GetCapacityAt(uint8_t Dn) override;
    void GetDnCatSymbol(uint8_t Dn, std::string& Text) override;
    double GetDnPrice(uint8_t Dn) override;
    TDnSet GetConn1SizeSet(uint8_t A, uint8_t B) override;
    TDnSet GetConn2SizeSet(uint8_t A, uint8_t B) override;
    int32_t GetConnCode(int32_t N, uint8_t Dn) override;
    // The DN text with a note in the look-up note colour: the flow range when the kind checks
    // it, else the Kv range, else the Kv; no note on a blank text.
    void GetDnText(uint8_t Dn, std::string& Text) override;
    double GetQmaxOverall() override;
    uint8_t DnForFlow(uint8_t Dn, double Q) override;

protected:
    TCatDztDnItemsItem();
    TCatDztDnItemsItem(TObjectStream& S, TDztRowMaker Make);
    TCatDztDnItemsItem(TObjectStream& S, TLoad16 t);
    // The row's C_Qmax: the limit the flow questions read.
    virtual double RowQmax(int32_t Index) const;
    // Type 254 of the older form: a thread one standard DN larger than the body.
    void ExpandConnTypes16();
    void AddRow(TDztDNItem0* Row);

    std::unique_ptr<TObjectCollection> FRows;
};

class TCatDztKvItem : public TCatDztDnItemsItem {
public:
    TCatDztKvItem() = default;
    explicit TCatDztKvItem(TObjectStream& S) : TCatDztDnItemsItem(S, GetRowClassOf()) {}
    TCatDztKvItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 311; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override { return GetRowClassOf(); }
    static TDztRowMaker GetRowClassOf();
    double GetKvAt(uint8_t Dn, double Q) override;
    TDztKvDNItem* GetKvRow(int32_t Index) const;
    // In a pipe series' own catalog every size of the series needs a Kv: the first size
    // without one posts one error naming the series and the fitting.
    void DrawExtra(uint32_t Flags, TCustomErrorsWriter& Writer) override;

protected:
    TCatDztKvItem(TObjectStream& S, TDztRowMaker Make) : TCatDztDnItemsItem(S, Make) {}
};

class TCatDztKvFQItem : public TCatDztDnItemsItem {
public:
    TCatDztKvFQItem() = default;
    explicit TCatDztKvFQItem(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 330; }
    // No older stream makes this kind.
    static int32_t GetOldRegistrationCode() { return EmptyInt; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override;
    double GetKvAt(uint8_t Dn, double Q) override;
    TDztKvFQDNItem* GetKvFQRow(int32_t Index) const;
};

class TCatDztRKvItem : public TCatDztDnItemsItem {
public:
    TCatDztRKvItem();
    explicit TCatDztRKvItem(TObjectStream& S);
    TCatDztRKvItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 312; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override;
    double GetKvminAt(uint8_t Dn) override;
    double GetKvmaxAt(uint8_t Dn) override;
    double GetKvAt(uint8_t Dn, double) override { return GetKvmaxAt(Dn); }
    double GetdPFullOpen(uint8_t Dn, uint8_t B, double Q) override;
    double GetdPMostClosed(uint8_t Dn, uint8_t Mode, double Q, uint8_t B, int32_t Reserved) override;
    double GetdPRealised(uint8_t Dn, uint8_t Mode, double Required, double Q, uint8_t B) override;
    TDztDNPresetItem* GetPresetRow(int32_t Index) const;
};

// The temperature rows of a kind, owned; empty rows go on packing wherever they stand.
class TDztTempRows {
public:
    TDztTempRows();
    ~TDztTempRows();
    int32_t Count() const;
    TDztDNOrPresetOrTcyrItem0* At(int32_t Index) const;
    // At the position, or appended at or past the end.
    void Insert(int32_t Index, TDztDNOrPresetOrTcyrItem0* Row);
    void Delete(int32_t Index);
    void Pack();
    void CopyTo(TDztTempRows& Target) const;
    void Store(TObjectStream& S) const;
    // A count past the stream's end raises on the first record it cannot read.
    template <class Row>
    void Load(TObjectStream& S);

private:
    std::unique_ptr<TObjectCollection> FRows;
};

class TCatDztTVCyrKvItem : public TCatDztDnItemsItem {
public:
    TCatDztTVCyrKvItem();
    explicit TCatDztTVCyrKvItem(TObjectStream& S);
    // The older form keeps no rows of this kind.
    TCatDztTVCyrKvItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 352; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    void Pack() override;

    TDztRowMaker GetRowClass() const override;
    TTVCyrDztDNItem* GetTVCyrRow(int32_t Index) const;
    double GetKvminAt(uint8_t Dn) override;
    double GetKvmaxAt(uint8_t Dn) override;
    double GetKvAt(uint8_t Dn, double) override { return GetKvmaxAt(Dn); }
    double GetdPFullOpen(uint8_t Dn, uint8_t B, double Q) override;
    double GetdPMostClosed(uint8_t Dn, uint8_t Mode, double Q, uint8_t B, int32_t Reserved) override;

    int32_t GetTcyrCount() const { return FTcyr.Count(); }
    TTcyrItem* GetTcyrRow(int32_t Index) const;
    TTcyrItem* InsertTcyrRow(int32_t Index);
    void DeleteTcyrRow(int32_t Index) { FTcyr.Delete(Index); }
    double Tcyrmin() const;
    double Tcyrmax() const;

    double Xpo = EmptyReal;        // proportional band, K
    double TdisStart = EmptyReal;  // deg C
    double Tdis = EmptyReal;       // deg C

private:
    // The preset of the row the valve offers: usable and within the largest Xp when the
    // proportional band counts, else usable; nil when none is.
    TKvPresetItem* UsablePreset(const TDztDNPresetItem& Row, bool FromBack);

    TDztTempRows FTcyr;
};

class TCatDztTVMixCWUKvItem : public TCatDztKvItem {
public:
    TCatDztTVMixCWUKvItem();
    explicit TCatDztTVMixCWUKvItem(TObjectStream& S);
    // The older form is that of the fixed-Kv rows.
    TCatDztTVMixCWUKvItem(TObjectStream& S, TLoad16 t) : TCatDztKvItem(S, t) {}
    static int32_t GetRegistrationCode() { return 370; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    void Pack() override;

    int32_t GetTmixCount() const { return FTmix.Count(); }
    TTmixItem* GetTmixRow(int32_t Index) const;
    TTmixItem* InsertTmixRow(int32_t Index);
    void DeleteTmixRow(int32_t Index) { FTmix.Delete(Index); }
    double TMixmin() const;
    double TMixmax() const;

    double dPcwhwmax = EmptyReal;  // Pa, between cold and hot water

private:
    TDztTempRows FTmix;
};

class TCatDztFMItem : public TCatDztDnItemsItem {
public:
    TCatDztFMItem();
    explicit TCatDztFMItem(TObjectStream& S);
    TCatDztFMItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 319; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override;
    double GetKvAt(uint8_t Dn, double) override;
    TDztFMDNItem* GetFMRow(int32_t Index) const;
};

class TCatDztCompensatorItem : public TCatDztDnItemsItem {
public:
    TCatDztCompensatorItem();
    explicit TCatDztCompensatorItem(TObjectStream& S);
    TCatDztCompensatorItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 435; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override;
    double GetKvAt(uint8_t Dn, double) override;
    TDztCompensatorDNItem* GetCompensatorRow(int32_t Index) const;
};

class TCatDztPRegItem : public TCatDztDnItemsItem {
public:
    TCatDztPRegItem();
    explicit TCatDztPRegItem(TObjectStream& S);
    TCatDztPRegItem(TObjectStream& S, TLoad16 t) : TCatDztDnItemsItem(S, t) {}
    static int32_t GetRegistrationCode() { return 371; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override;
    double GetKvAt(uint8_t Dn, double) override;
    double GetPoutminAt(uint8_t Dn) override;
    double GetPoutmaxAt(uint8_t Dn) override;
    double GetQmaxAt(uint8_t Dn) override;
    TDztPRegDNItem* GetPRegRow(int32_t Index) const;

protected:
    double RowQmax(int32_t Index) const override;
};

// The symbol whose older records get fixed flow limits in rows 2 to 14.
inline constexpr const char* DztZeparoSymbol = "ZEPARO";
